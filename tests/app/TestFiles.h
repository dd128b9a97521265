#pragma once

#include <QByteArray>
#include <QByteArrayList>

// The sample problem: pieces 0 to 3 of types 1, 2, 2 and 3, sized 6 x 1, 5 x 2, 5 x 2 and
// 4 x 1, on a strip 10 cells wide. Its identity order fills the strip's lowest three rows:
// piece 0 at (0, 0), 1 at (0, 1), 2 at (5, 1), 3 at (6, 0).
inline QByteArray exampleProblem()
{
    return "Sample problem for the window's tests\n"
           "size: 4\n"
           "strip width: W: 10\n"
           "type quantity x y\n"
           "1 1\nx 0 5 5 0\ny 0 0 0 0\n"
           "2 2\nx 0 4 4 0\ny 0 0 1 1\n"
           "3 1\nx 0 3 3 0\ny 0 0 0 0\n";
}

// A problem of `count` pieces of 2 x 1 cells on a strip 10 cells wide.
inline QByteArray problemOfSize(int count)
{
    return "size: " + QByteArray::number(count) +
           "\nstrip width: W: 10\ntype quantity x y\n1 " + QByteArray::number(count) +
           "\nx 0 1 1 0\ny 0 0 0 0\n";
}

// Six pieces of types 1 to 6, one of each and all of different sizes, on a strip 10 cells
// wide: piece k has type k + 1, so the types of a layout, in placement order, give back
// the order it was laid out from.
inline QByteArray distinctPiecesProblem()
{
    return "Six pieces, one of each type\n"
           "size: 6\n"
           "strip width: W: 10\n"
           "type quantity x y\n"
           "1 1\nx 0 2 2 0\ny 0 0 1 1\n"
           "2 1\nx 0 3 3 0\ny 0 0 0 0\n"
           "3 1\nx 0 1 1 0\ny 0 0 2 2\n"
           "4 1\nx 0 4 4 0\ny 0 0 1 1\n"
           "5 1\nx 0 0 0 0\ny 0 0 3 3\n"
           "6 1\nx 0 5 5 0\ny 0 0 0 0\n";
}

// A parameter file laid out as the window writes one, naming the problem `problemPath`
// (4 pieces), with a distinct value for every mirrored entry (the probabilities of each
// kind of operator add up to 1) and further content the window must carry over. The line holding `omittedKey` is left out.
inline QByteArray parameterFileText(const QByteArray& problemPath, const QByteArray& omittedKey = {})
{
    const QByteArrayList lines = {
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
        "<EVO>",
        "\t<!-- settings of the window's tests -->",
        "\t<Algorithm>",
        "\t\t<SteadyStateTournament>",
        "\t\t\t<Entry key=\"tsize\">3</Entry>",
        "\t\t</SteadyStateTournament>",
        "\t</Algorithm>",
        "\t<Genotype>",
        "\t\t<Permutation>",
        "\t\t\t<Entry key=\"size\">4</Entry>",
        "\t\t\t<Entry key=\"crx.COSA\">0.01</Entry>",
        "\t\t\t<Entry key=\"crx.DPX\">0.02</Entry>",
        "\t\t\t<Entry key=\"crx.OBX\">0.03</Entry>",
        "\t\t\t<Entry key=\"crx.OPX\">0.04</Entry>",
        "\t\t\t<Entry key=\"crx.OX\">0.05</Entry>",
        "\t\t\t<Entry key=\"crx.OX2\">0.06</Entry>",
        "\t\t\t<Entry key=\"crx.PBX\">0.07</Entry>",
        "\t\t\t<Entry key=\"crx.PMX\">0.08</Entry>",
        "\t\t\t<Entry key=\"crx.SPX\">0.09</Entry>",
        "\t\t\t<Entry key=\"crx.ULX\">0.1</Entry>",
        "\t\t\t<Entry key=\"crx.UPMX\">0.11</Entry>",
        "\t\t\t<Entry key=\"crx.cyclic\">0.12</Entry>",
        "\t\t\t<Entry key=\"crx.cyclic2\">0.22</Entry>",
        "\t\t\t<Entry key=\"mut.ins\">0.2</Entry>",
        "\t\t\t<Entry key=\"mut.inv\">0.3</Entry>",
        "\t\t\t<Entry key=\"mut.toggle\">0.5</Entry>",
        "\t\t</Permutation>",
        "\t</Genotype>",
        "\t<Registry>",
        "\t\t<Entry key=\"tsp.infile\">" + problemPath + "</Entry>",
        "\t\t<Entry key=\"population.size\">30</Entry>",
        "\t\t<Entry key=\"term.maxgen\">10</Entry>",
        "\t\t<Entry key=\"log.level\">1</Entry>",
        "\t</Registry>",
        "</EVO>",
    };
    QByteArray text;
    for (const QByteArray& line : lines) {
        if (omittedKey.isEmpty() || !line.contains("\"" + omittedKey + "\""))
            text += line + '\n';
    }
    return text;
}

#pragma once

#include <QCoreApplication>
#include <QString>

#include <array>

namespace parquo {

// A search algorithm the window offers: its name in the parameter file, one line on what
// it does, and which of the window's operator controls it uses.
struct AlgorithmChoice {
    const char* name;
    const char* description;
    bool usesCrossover;
    bool usesMutation;

    // The description in the language chosen.
    QString shownDescription() const { return QCoreApplication::translate("parquo::AlgorithmChoice", description); }
};

// The engine's algorithms for orders, in the order the engine registers them.
// NOTE: which algorithm draws on the crossover and mutation probabilities follows their
// generation steps in evo/algorithms and evo/permutation; the order searches move by
// insertions and swaps of their own.
constexpr std::array<AlgorithmChoice, 9> AlgorithmChoices{{
    {"SteadyStateTournament",
     QT_TRANSLATE_NOOP("parquo::AlgorithmChoice", "Turnir stalnog stanja: najlošiji od nasumično izvučenih zamjenjuje "
                                                  "se križanim i mutiranim djetetom."),
     true, true},
    {"RouletteWheel",
     QT_TRANSLATE_NOOP("parquo::AlgorithmChoice", "Rulet: nova se generacija bira razmjerno fitnessu, zatim se križa i "
                                                  "mutira."),
     true, true},
    {"Elimination",
     QT_TRANSLATE_NOOP("parquo::AlgorithmChoice", "Eliminacija: najlošiji se zamjenjuju djecom boljih."), true, true},
    {"RandomSearch",
     QT_TRANSLATE_NOOP("parquo::AlgorithmChoice", "Slučajno pretraživanje: svaka generacija ocjenjuje nove nasumične "
                                                  "redoslijede."),
     false, false},
    {"GeneticAnnealing",
     QT_TRANSLATE_NOOP("parquo::AlgorithmChoice", "Genetičko kaljenje: mutanti se prihvaćaju do praga koji se "
                                                  "postupno hladi."),
     false, true},
    {"EvolutionStrategy",
     QT_TRANSLATE_NOOP("parquo::AlgorithmChoice", "Evolucijska strategija: roditelji rađaju potomke, najbolji "
                                                  "preživljavaju."),
     true, true},
    {"LocalSearch",
     QT_TRANSLATE_NOOP("parquo::AlgorithmChoice", "Lokalno pretraživanje: premještanja i zamjene dijelova od "
                                                  "najboljeg sortiranog redoslijeda."),
     false, false},
    {"MemeticTournament",
     QT_TRANSLATE_NOOP("parquo::AlgorithmChoice", "Memetički turnir: turnir stalnog stanja u kojem svako dijete još "
                                                  "kratko lokalno pretražuje."),
     true, true},
    {"BeamSearch",
     QT_TRANSLATE_NOOP("parquo::AlgorithmChoice", "Pretraživanje snopom: gradi redoslijede dio po dio, pa ih "
                                                  "poboljšava lokalnim pretraživanjem."),
     false, false},
}};

// The algorithm the engine runs when the parameter file names none.
constexpr const char* DefaultAlgorithmName = "SteadyStateTournament";

}  // namespace parquo

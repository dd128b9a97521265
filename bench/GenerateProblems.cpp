// Writes problems of a named shape from seeds, for the quality benchmark: problems of
// shapes nobody tuned the search on, made afresh from seeds that were not used in tuning.
//
//   parquo_generate SHAPE --seed S [--count N] --folder DIR
//
// Shapes:
//   cutlist   a workshop's cut list on a roll 1200 mm wide, 344 parts of 41 types: 144 long
//             parts wider than half the roll (16 types of 9, 620 to 1150 mm by 450 to 750 mm),
//             which cannot stand side by side as given, and 200 smaller ones (25 types of 8,
//             100 to 300 mm by 100 to 300 mm); a kerf of 3 mm and trims of 10 mm at the sides
//             and 5 mm at the start and end. Each seed gives the list twice: as given
//             ("_given"), and with turning allowed ("_turn"), where every type may turn but
//             every fifth, whose grain is locked.
// Each file's first line says how it was made.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

[[noreturn]] void usage(const std::string& problem)
{
    std::fprintf(stderr, "parquo_generate: %s\nUsage: parquo_generate cutlist --seed S [--count N] --folder DIR\n",
                 problem.c_str());
    std::exit(2);
}

struct Part {
    int type;
    int width;
    int height;
    int quantity;
};

// The cut list of `seed`.
std::vector<Part> cutList(unsigned seed)
{
    std::mt19937 random(seed);
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<Part> parts;
    for (int type = 1; type <= 41; ++type) {
        const bool longPart = type <= 16;
        const int width = longPart ? between(620, 1150) : between(100, 300);
        const int height = longPart ? between(450, 750) : between(100, 300);
        parts.push_back({type, width, height, longPart ? 9 : 8});
    }
    return parts;
}

void writeCutList(const std::filesystem::path& path, unsigned seed, bool turning)
{
    const std::vector<Part> parts = cutList(seed);
    int count = 0;
    for (const Part& part : parts)
        count += part.quantity;
    std::ofstream out(path);
    out << "Cut list made by parquo_generate cutlist --seed " << seed << (turning ? ", turning allowed" : ", as given")
        << "\nunit: mm\nkerf: 3\ntrim: 10 10 5 5\n";
    if (turning)
        out << "rotation: allowed\n";
    out << "size: " << count << "\nstrip width: W: 1200\ntype quantity x y\n";
    for (const Part& part : parts) {
        out << part.type << ' ' << part.quantity << " \"Part " << part.type << '"'
            << (turning && part.type % 5 == 0 ? " fixed" : "") << "\nx 0 " << part.width - 1 << ' ' << part.width - 1
            << " 0\ny 0 0 " << part.height - 1 << ' ' << part.height - 1 << '\n';
    }
    if (!out)
        usage("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::string(argv[1]) != "cutlist")
        usage("the first word must be a shape: cutlist");
    unsigned long seed = 0;
    unsigned long count = 1;
    std::string folder;
    for (int k = 2; k < argc; ++k) {
        const std::string word = argv[k];
        if (k + 1 >= argc)
            usage(word + " needs a value");
        const std::string value = argv[++k];
        if (word == "--seed")
            seed = std::strtoul(value.c_str(), nullptr, 10);
        else if (word == "--count")
            count = std::strtoul(value.c_str(), nullptr, 10);
        else if (word == "--folder")
            folder = value;
        else
            usage("unknown option " + word);
    }
    if (seed == 0 || count == 0 || folder.empty())
        usage("needs --seed from 1, --count from 1 and --folder");
    std::filesystem::create_directories(folder);
    for (unsigned long k = 0; k < count; ++k) {
        const auto each = static_cast<unsigned>(seed + k);
        for (const bool turning : {false, true})
            writeCutList(std::filesystem::path(folder) / ("cutlist_" + std::to_string(each) + (turning ? "_turn" : "_given") + ".txt"),
                         each, turning);
    }
    return 0;
}

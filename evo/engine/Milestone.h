#pragma once

#include "evo/core/Forward.h"

#include <pugixml.hpp>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace evo {

// Snapshots of a run, written as parameter files: the algorithm and genotype elements of
// the parameter file the run read, every modified parameter, the generation, the elapsed
// time and the whole population. Handed back to the engine as its parameter file, a
// milestone resumes the run.
//
// Parameters:
//   milestone.interval      (0)              save every so many generations; 0 only at the end
//   milestone.filename      (milestone.txt)  the file; saving is on only when the file sets it to a name
//   milestone.generation_   (0)              bookkeeping: the generation saved; loading is on when
//                                            set and the file holds a population
//   milestone.elapsedtime_  (0)              bookkeeping: the seconds the saved run had taken
class Milestone {
public:
    // Where the run stands when a milestone is saved.
    struct Mark {
        std::uint64_t generation = 0;
        std::uint32_t elapsedSeconds = 0;
        // Runs of the batch still to come.
        std::uint32_t remaining = 0;
        // The batch's log file name before any per-run suffix, recorded when the log goes to a file.
        std::optional<std::string> batchLogFile;
        // When the run loop last measured the time.
        std::time_t measuredAt = 0;
    };

    // Declares the four parameters above.
    static void declareParameters(Registry& registry);

    // Takes the settings: saving, loading, the interval, the file and the saved position.
    // A parameter file without a population, such as a parameter dump, has none to resume:
    // its saved generation is ignored.
    void readParameters(const Registry& registry, pugi::xml_node parameterRoot);

    // Whether milestones are saved during and at the end of every run.
    bool saving() const { return saves; }

    // Saves no milestone, whatever the parameters say: islands other than island 0 leave
    // the milestones to it.
    void stopSaving() { saves = false; }

    // Whether the parameter file is a milestone whose run is to go on.
    bool resuming() const { return loads; }

    // Whether a milestone is due after `generation`.
    bool dueAfter(std::uint64_t generation) const
    {
        return saves && interval > 0 && generation % interval == 0;
    }

    // The seconds the resumed run had taken, for the run loop to go on counting from.
    std::uint32_t resumedSeconds() const { return savedSeconds; }

    // Lets the next run start its clock afresh, as a resumed batch's next run does.
    void forgetResumedSeconds() { savedSeconds = 0; }

    // The file milestones are written to.
    void setFileName(std::string name) { file = std::move(name); }
    const std::string& fileName() const { return file; }

    // Records `mark` in the bookkeeping parameters, then writes the milestone document:
    // root "EVO" with the save time, copies of the first "Algorithm" and "Genotype"
    // elements of `parameterRoot`, the modified parameters (an empty value is left out,
    // since it could not be read back) and the population. False when the file cannot be
    // written.
    bool save(Registry& registry, pugi::xml_node parameterRoot, const Population& population,
              const Mark& mark) const;

    // Takes the population from the first "Population" element of `parameterRoot`, the
    // milestone file `fileName`, and the saved generation into `context`. Throws InitError,
    // naming the file, when the element lacks a hall of fame, a deme or an individual of
    // the population built, or when an individual read is not one its genotype's operators
    // can use.
    void load(pugi::xml_node parameterRoot, const std::string& fileName, Population& population,
              EvolutionContext& context) const;

private:
    bool saves = false;
    bool loads = false;
    std::uint32_t interval = 0;
    std::string file;
    std::uint64_t savedGeneration = 0;
    std::uint32_t savedSeconds = 0;
};

}  // namespace evo

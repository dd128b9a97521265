#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace parquo {

// The parameter file is missing or is not an XML document with the root "EVO". The text
// is the whole message shown to the user: the file, the XML reader's description of the
// problem, its line and column, and, when the root was not found, the name it should have.
class ParameterFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The parameter file could not be written; the text is "Cannot open parameters file.".
class ParameterWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The engine's parameter file as the window mirrors it: entries under "Registry" and
// under "Genotype", "Permutation", found by key, read as text and changed in place, added
// or removed, and the algorithm the "Algorithm" element names. The root, "Entry" and "key" are
// matched regardless of letter case, as the engine matches them. Everything else in the
// document, comments included, is written back as it was read; texts pass through byte
// for byte.
class ParameterFile {
public:
    // The element an entry lives in.
    enum class Section { Registry, Permutation };

    // Reads and parses the file at `path`. Throws ParameterFileError.
    explicit ParameterFile(std::string path);

    ~ParameterFile();

    // The text of the first entry of `section` with this key, without the blanks around
    // it; empty when there is no such entry.
    std::string entry(Section section, const std::string& key) const;

    // Whether `section` has an entry with this key.
    bool hasEntry(Section section, const std::string& key) const;

    // Gives the first entry of `section` with this key the text as it is; an entry the
    // file does not have is not created.
    void setEntry(Section section, const std::string& key, const std::string& text);

    // Gives the first entry of `section` with this key the text as it is, adding the entry
    // at the end of the section (and the section, when the file has none) when it is missing.
    void addEntry(Section section, const std::string& key, const std::string& text);

    // Takes the first entry of `section` with this key out of the file, when it has one.
    void removeEntry(Section section, const std::string& key);

    // The name of the first element inside "Algorithm": the algorithm the engine runs;
    // empty when the file names none (the engine then runs its default).
    std::string algorithm() const;

    // The element of the algorithm the file names, with its entries, as XML text; empty when
    // the file names none.
    std::string algorithmElement() const;

    // Makes `name` the algorithm the file names. When another is named, its element is
    // replaced by `kept`, an element of `name` that algorithmElement gave before, or by an
    // empty one of the new name, so that the new algorithm starts from its own settings or
    // defaults rather than from settings of another; the same name changes nothing.
    void setAlgorithm(const std::string& name, const std::string& kept = "");

    // Writes the document over the file, indented one tab per level after an ISO-8859-1
    // declaration. Throws ParameterWriteError, leaving the file as it was, when it cannot.
    void write() const;

private:
    pugi::xml_node findEntry(Section section, const std::string& key) const;

    std::string path;
    std::unique_ptr<pugi::xml_document> document;
};

}  // namespace parquo

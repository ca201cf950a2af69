// The catalogue of data objects by name. Scripts pick data objects by name
// at run time, so every definition the program carries is here: those
// compiled into the program (every src/**/dataobjects/*.xml) once
// loadEmbedded() has run, plus any added at run time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/dw/dataobject.h"

namespace tovu::dw {

// One XML file compiled into the program.
struct EmbeddedDefinition {
    const char* path;  // relative to src/
    const char* xml;
};
// The files compiled into the program (generated at build time).
const std::vector<EmbeddedDefinition>& embeddedDefinitions();

class Catalogue {
public:
    // The program's catalogue.
    static Catalogue& global();

    // Adds every embedded definition. Returns the problems found, one per
    // line ("file: object: field: problem"); empty when all are valid.
    // Loading twice adds nothing new.
    std::vector<std::string> loadEmbedded();

    // Parses `xml` (named `source` in messages) and adds its objects, replacing
    // any of the same name. Returns the problems; an invalid object is not added.
    std::vector<std::string> addXml(std::string_view xml, std::string_view source);
    void add(std::shared_ptr<const DataObject> object);

    // The definition of that name (case-insensitive), or null.
    std::shared_ptr<const DataObject> find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::unordered_map<std::string, std::shared_ptr<const DataObject>> objects_;  // by lower-case name
    bool embeddedLoaded_ = false;
};

} // namespace tovu::dw

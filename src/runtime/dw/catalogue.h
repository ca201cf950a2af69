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

    // The caption of a database field ("table.column", any case): the Tag of
    // a column over that field in the catalogue, from the first object in
    // name order that gives one (the field catalogues tag every field with
    // its label). Empty when none does.
    std::string fieldCaption(std::string_view dbField) const;

private:
    std::unordered_map<std::string, std::shared_ptr<const DataObject>> objects_;  // by lower-case name
    bool embeddedLoaded_ = false;
    mutable std::unordered_map<std::string, std::string> fieldCaptions_;  // by lower-case field; built on first use
    mutable bool captionsBuilt_ = false;
};

// The heading of a column of `object` on screen: its text "<column>_t", else
// its own Tag, else the caption of the database field it shows.
std::string columnHeading(const DataObject& object, const ColumnDef& column,
                          const Catalogue& fields = Catalogue::global());

} // namespace tovu::dw

/*
 * Keeps data object definitions under their lower-cased names and answers look-ups of objects and
 * of field captions. Definitions enter through add(), either directly or parsed from XML by
 * addXml(), which loadEmbedded() calls for the compiled-in files. The caption table is derived
 * from the stored objects, so add() marks it stale and the next fieldCaption() call rebuilds it.
 */
#include "runtime/dw/catalogue.h"

#include <algorithm>
#include <cctype>

namespace tovu::dw {

namespace {
std::string key(std::string_view s)
{
    std::string k(s);
    for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k;
}
} // namespace

Catalogue& Catalogue::global()
{
    static Catalogue catalogue;
    return catalogue;
}

std::vector<std::string> Catalogue::loadEmbedded()
{
    std::vector<std::string> errors;
    if (embeddedLoaded_) return errors;
    // Set before the loop, so a second call returns an empty list even if the first one reported
    // problems.
    embeddedLoaded_ = true;
    for (const auto& def : embeddedDefinitions()) {
        auto e = addXml(def.xml, def.path);
        errors.insert(errors.end(), e.begin(), e.end());
    }
    return errors;
}

std::vector<std::string> Catalogue::addXml(std::string_view xml, std::string_view source)
{
    std::vector<std::string> errors;
    for (auto& obj : parseDataObjects(xml, source, errors)) add(std::move(obj));
    return errors;
}

void Catalogue::add(std::shared_ptr<const DataObject> object)
{
    objects_[key(object->name)] = std::move(object);
    captionsBuilt_ = false;
}

std::shared_ptr<const DataObject> Catalogue::find(std::string_view name) const
{
    auto it = objects_.find(key(name));
    return it == objects_.end() ? nullptr : it->second;
}

std::vector<std::string> Catalogue::names() const
{
    std::vector<std::string> out;
    for (const auto& [k, v] : objects_) out.push_back(v->name);
    std::sort(out.begin(), out.end());
    return out;
}

std::string Catalogue::fieldCaption(std::string_view dbField) const
{
    if (!captionsBuilt_) {
        fieldCaptions_.clear();
        // names() is sorted and emplace() keeps an existing entry, so the caption does not depend
        // on the hash order of objects_.
        for (const std::string& name : names()) {
            for (const ColumnDef& c : find(name)->columns) {
                auto tag = c.props.find("tag");
                if (tag == c.props.end() || tag->second.empty()) continue;
                fieldCaptions_.emplace(key(c.db), tag->second);  // the first object wins
            }
        }
        captionsBuilt_ = true;
    }
    auto it = fieldCaptions_.find(key(dbField));
    return it == fieldCaptions_.end() ? std::string() : it->second;
}

std::string columnHeading(const DataObject& object, const ColumnDef& column, const Catalogue& fields)
{
    // A "_t" text wins even when it is empty, while an empty Tag falls through to the field
    // caption.
    if (const TextDef* t = object.text(column.name + "_t")) return t->text;
    auto tag = column.props.find("tag");
    if (tag != column.props.end() && !tag->second.empty()) return tag->second;
    return fields.fieldCaption(column.db);
}

} // namespace tovu::dw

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

} // namespace tovu::dw

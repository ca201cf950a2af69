// What the overview form knows of its data objects: the three tick-box code
// families, and the four text-page objects that share the row of an
// overview object.
#pragma once

#include <string>
#include <string_view>

#include "entry/field_rules.h"

namespace tovu::entry {

// The overview DataWindow objects: category 1, and categories 2 and 3.
inline constexpr const char* kOverview = "d_tovu_cggk";
inline constexpr const char* kOverviewJcll = "d_tovu_cggk_jcll";

// The tick-box families, each box `prefix` + N standing for the code N in
// two digits, in the order in which the boxes are tested and their codes
// written: application industry (both objects), high-tech field (category 1)
// and socio-economic objective (categories 2 and 3).
const TickFamily& industryBoxes();
const TickFamily& highTechBoxes();
const TickFamily& objectiveBoxes();

// The text-page objects of an overview object: the summary page (item_13_1)
// and the bulletin page (item_13).
std::string summaryPageObject(std::string_view overview);
std::string bulletinPageObject(std::string_view overview);

// Adds `name` to the catalogue unless it is there: a copy of the object
// `base` (same select, arguments and columns, as sharing the row requires)
// that shows only the long text `shown`, as one text area. False when `base`
// is missing from the catalogue.
bool addTextPageObject(const std::string& base, const std::string& name, const std::string& shown);

// Adds the four text-page objects to the catalogue unless they are there:
// each is a copy of its overview object (same select, arguments and
// columns, as sharing the row requires) that shows only its long text.
// False when an overview object is missing from the catalogue.
bool addOverviewPageObjects();

// The evaluation certificate object, and its four text pages in page order:
// each page object shows one long text of the certificate's row.
inline constexpr const char* kCertificate = "d_tovu_jdzsnr";
struct TextPage {
    const char* object;
    const char* column;
};
inline constexpr TextPage kCertificatePages[] = {
    {"d_tovu_jdzs_13_2", "item_13_2"},
    {"d_tovu_jdzs_13_3", "item_13_3"},
    {"d_tovu_jdzs_133", "item_133"},
    {"d_tovu_jdzs_303", "item_303"},
};

} // namespace tovu::entry

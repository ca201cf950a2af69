// What the overview form knows of its data objects: the three tick-box code
// families, and the four text-page objects that share the row of an
// overview object.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovu::entry {

// The overview DataWindow objects: category 1, and categories 2 and 3.
inline constexpr const char* kOverview = "d_tovu_cggk";
inline constexpr const char* kOverviewJcll = "d_tovu_cggk_jcll";

// One tick-box family: the check columns standing for the codes of one
// stored code string. Box `prefix` + N stands for the code N in two digits
// followed by ";". `numbers` are in the order in which the boxes are tested
// and their codes appended.
struct CodeFamily {
    const char* codeString;  // the stored column
    const char* prefix;      // hydm, gxjsdm, shjjmb
    std::vector<int> numbers;

    std::string box(int number) const { return prefix + std::to_string(number); }
    // The code a box stands for: "07;", "21;".
    static std::string code(int number);
    // The code string of the ticked boxes (exactly "1"), in family order.
    template <class Ticked>
    std::string encode(Ticked ticked) const
    {
        std::string s;
        for (int n : numbers)
            if (ticked(box(n))) s += code(n);
        return s;
    }
};

// Application industry (both objects), high-tech field (category 1) and
// socio-economic objective (categories 2 and 3).
const CodeFamily& industryBoxes();
const CodeFamily& highTechBoxes();
const CodeFamily& objectiveBoxes();

// The text-page objects of an overview object: the summary page (item_13_1)
// and the bulletin page (item_13).
std::string summaryPageObject(std::string_view overview);
std::string bulletinPageObject(std::string_view overview);

// Adds the four text-page objects to the catalogue unless they are there:
// each is a copy of its overview object (same select, arguments and
// columns, as sharing the row requires) that shows only its long text.
// False when an overview object is missing from the catalogue.
bool addOverviewPageObjects();

} // namespace tovu::entry

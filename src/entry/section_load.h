// The load decoders of the entry forms: what a retrieved row of a section or
// overview object turns into before it is shown (keywords into their five
// boxes, code strings into tick boxes, captions and visible objects). The
// entry forms run them as their rows arrive; the read-only record views run
// the same ones, so a record looks alike wherever it is opened.
//
// Every decoder works on the row in the buffer only; none writes to the
// database. Boxes arrive unticked ("0") from their data objects and the
// decoders only ever tick them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/dw/datawindow.h"

namespace tovu {
class Transaction;
}

namespace tovu::entry {

// The keyword text split at ";" into the five keyword boxes: the first four
// pieces each in their box, everything after the fourth ";" in the fifth, so
// no stored keyword is lost; an empty last piece (a closing ";") is dropped.
std::array<std::string, 5> splitKeywords(const std::optional<std::string>& keywords);

// Fills the keyword boxes ztc1 to ztc5 of the row from item_14.
void loadKeywords(dw::DataStore& ds, long row);

// The overview objects (d_tovu_cggk, d_tovu_cggk_jcll): the secrecy level
// default, the keyword boxes and the code families of the object.
void loadOverviewRow(dw::DataStore& ds, long row, std::string_view overview);

// The project objects (d_tovu_lxpjjl, d_tovu_pjjl_jcll): the topic-source
// boxes with the caption of the second-level plan, the plan by its name and
// the retired national-plan codes. Gives the first-level source of the
// second-level plan ("" for none).
std::string loadProjectRow(dw::DataStore& ds, long row, Transaction& sqlca);

// The intellectual-property object (d_tovu_zscqcgyy): the reason, support
// and kind families, the older single patent codes, and the patent and
// software objects shown for the kinds ticked.
struct PropertyLoad {
    std::optional<std::string> item_51;  // the property kinds as retrieved
    bool patents = false;                // the patent box is ticked
    bool software = false;               // the software box is ticked
};
PropertyLoad loadPropertyRow(dw::DataWindow& dw, long row);
// Shows or hides the patent objects, and the software objects, of the
// intellectual-property object in `dw`.
void showPatentObjects(dw::DataWindow& dw, bool on);
void showSoftwareObjects(dw::DataWindow& dw, bool on);

// The first-unit objects (d_tovu_dywcdw, d_tovu_dywcdw_jcll): the unit type
// and the converted-institute boxes.
void loadUnitRow(dw::DataStore& ds, long row);

} // namespace tovu::entry

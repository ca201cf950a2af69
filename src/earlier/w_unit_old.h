// The earlier register of first-level units: the unit list and, below it,
// the detail of the list's current unit in one window. A name typed in the
// list is copied into the detail of the same unit, and the unit is stored
// through the detail; everything else is the first-level unit list's.
#pragma once

#include "units/unit_detail.h"
#include "units/w_unit.h"

namespace tovu {

class w_unit_old : public w_unit {
public:
    SingleLineEdit sle_retval{*this, "sle_retval"};
    dw::DataWindow dw_2;

    long newrow2 = 0;

    explicit w_unit_old(Application& app);

protected:
    w_unit_old(Application& app, const char* className);
    void open() override;
    bool checkBeforeWrite() override;
    std::optional<std::string> writeUnits(Transaction& t, const std::function<bool()>& beforeCommit) override;

private:
    // Reads the detail of `unitcode` (an empty code empties it).
    void loadDetail(const std::string& unitcode);
    // While the window is clean the detail shows the list's current unit.
    void followList(bool reload);
    void markModified();
    // A row the add just inserted gets its detail row.
    void addDetailRow(long row);

protected:
    UnitDetailRules rules_;
};

// The older register: the same list and detail without the status line,
// the help button and the required-field check of the save; the long texts
// are written through the older long-text dialog.
class w_unit_copy : public w_unit_old {
public:
    explicit w_unit_copy(Application& app);

protected:
    bool checkBeforeWrite() override;
};

} // namespace tovu

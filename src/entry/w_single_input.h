// The section entry form: one section of one achievement record (project
// source and evaluation, intellectual property with application and
// transfer, or first completing unit) in one free-form section DataWindow.
// The stored code strings of the section are turned into tick boxes as the
// row is retrieved, the field rules keep dependent fields in step while the
// clerk edits, and a save runs the section's checks, turns the boxes back
// into code strings, checks the required fields and writes the record.
//
// The section steps live in their own files: w_single_input_project.cpp,
// w_single_input_ip.cpp and w_single_input_unit.cpp.
//
// A save is one transaction: the record's update and the patents a save
// withdraws commit together or roll back together, and nothing is left
// pending on sqlca. The patents list writes into dw_1 and l_tag through the
// window registry.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "entry/field_rules.h"
#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"
#include "shared/structures.h"

namespace tovu {

class w_single_input : public Window {
public:
    // --- controls, in tab order ---
    CommandButton cb_zlqk{*this, "cb_zlqk", "专利详细情况"};
    StaticText st_2{*this, "st_2", "科技成果名称:"};
    SingleLineEdit sle_2{*this, "sle_2"};
    dw::DataWindow dw_1{*this, "dw_1"};
    GroupBox gb_1{*this, "gb_1"};
    CommandButton cb_save{*this, "cb_save", "存储"};
    CommandButton cb_help{*this, "cb_help", "帮助"};
    CommandButton cb_close{*this, "cb_close", "退出"};

    // --- instance variables ---
    int l_tag = 0;                           // 1 after an edit, 0 after a successful save
    str_parm lstr_parm;
    std::string dfjh;                        // first-level topic source of the plan choice
    std::optional<std::string> yitem_51;     // item_51 as retrieved
    std::optional<std::string> mitem_32_1;   // item_32_1 as retrieved or last rebuilt
    std::optional<std::string> mtyyyfl;      // tyyyfl as retrieved or last rebuilt

    explicit w_single_input(Application& app);

    // The sections, by the name of their data object.
    enum class Section { None, Project, Property, Unit };
    static Section sectionOf(const std::string& dataObject);

    // Events of the form, as the clerk's buttons run them.
    void cb_save_clicked();
    void cb_close_clicked();
    void cb_help_clicked();
    void cb_zlqk_clicked();

protected:
    void open() override;

private:
    long dw_1_retrieverow(long row);
    long dw_1_itemchanged(long row, const std::string& column, const std::string& data);
    void dw_1_itemfocuschanged(long row, const std::string& column);

    // --- section steps ---
    void loadProject(long row);
    // Each save step gives false when it stopped the save (after its message).
    bool saveProject(long row);
    void focusProject(long row, const std::string& column);
    void addProjectRules();
    // The second-level plan entries of a first-level topic source, -1 when
    // they cannot be read.
    long planEntries(const std::string& source);
    // Opens the second-level plan choice; its answer, empty when cancelled.
    str_dfjhxx choosePlan(const std::string& source);

    void loadProperty(long row);
    bool saveProperty(long row);
    void addPropertyRules();
    // The patent kind's count fields and the patents button.
    void showPatentFields(bool on);
    void showSoftwareFields(bool on);
    // The patents of the record in the database; -1 when they cannot be counted.
    long patentCount();
    // Patents stored when the form opened.
    std::set<long> patentsAtOpen_;
    // Whether a save step ran a statement of its own that the save must
    // commit or roll back.
    bool pendingWrites_ = false;

    void fillUnitDefaults();
    void loadUnit(long row);
    bool saveUnit(long row);
    void addUnitRules();

    // --- shared steps ---
    // Shows a check's message, puts the cursor in the column (none: the
    // focus stays) and gives false, so that a save step can end with it.
    bool stop(const std::string& title, const std::string& text, const std::string& column = "");
    // The save's failure: the message, a ROLLBACK of everything the save
    // wrote, and the edits kept.
    void saveFailed(const std::string& text);
    // Takes the section's caption off the main window's mandatory list.
    void takeOffPendingList();
    // Whether the clerk cleared a box: it reads "0" after having been
    // ticked at load or changed by the clerk.
    bool cleared(long row, const std::string& box) const;
    // The "No" of the close question: withdraws the patents entered since
    // the form opened when the record's property kinds name no patent.
    void withdrawNewPatents();

    entry::FieldRules rules_;
    std::set<std::string> touched_;     // check columns the clerk changed
    std::set<std::string> loadTicked_;  // check columns ticked at load
};

} // namespace tovu

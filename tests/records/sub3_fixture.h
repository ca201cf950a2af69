// What the tests of the record list tools share: a stand-in for the main
// window w_mepa with the controls and the record total the dialogs read
// (the tests of the dialogs need no register), and a temporary application
// folder.
#pragma once

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "records/list_tools.h"
#include "runtime/app/application.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace sub3 {

using namespace tovu;

inline void loadDataObjects()
{
    auto& cat = dw::Catalogue::global();
    cat.loadEmbedded();
    cat.addXml(R"xml(<dataobject name="d_sub3_mepa_list" style="grid">
  <column name="item_dqdm" type="char(3)"/>
  <column name="item_120" type="char(20)"/>
  <column name="item_3" type="char(140)"/>
  <column name="item_9" type="char(140)"/>
</dataobject>)xml", "sub3 stand-in");
}

// The main window as the dialogs see it.
class w_mepa : public Window, public MepaRecordTotal {
public:
    SingleLineEdit sle_year{*this, "sle_year", "2022"};
    DropDownListBox ddlb_zblb{*this, "ddlb_zblb", {"应用技术", "软科学", "基础理论"}};
    dw::DataWindow dw_mepa{*this, "dw_mepa", "d_sub3_mepa_list"};
    SingleLineEdit sle_clickrow{*this, "sle_clickrow", "1"};
    SingleLineEdit sle_1{*this, "sle_1"};
    long rec_count = 0;

    explicit w_mepa(Application& app) : Window(app, "w_mepa", WindowKind::Main)
    {
        ddlb_zblb.selectItem(2);
        dw_mepa.clicked = [this] { sle_clickrow.setText(std::to_string(dw_mepa.clickedRow())); };
    }
    long recordTotal() const override { return rec_count; }
    // Appends rows of (unit, local number, name, first unit).
    void fill(const std::vector<std::array<const char*, 4>>& rows)
    {
        for (const auto& r : rows) {
            long n = dw_mepa.store().insertRow(0);
            for (int c = 0; c < 4; ++c)
                if (r[static_cast<std::size_t>(c)]) dw_mepa.store().setItem(n, c + 1, Value(r[static_cast<std::size_t>(c)]));
        }
        rec_count = dw_mepa.rowCount();
    }
};

class TempFolder {
public:
    TempFolder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tovu-sub3-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string read(const std::string& name) const
    {
        std::ifstream in(path_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }

private:
    std::filesystem::path path_;
};

} // namespace sub3

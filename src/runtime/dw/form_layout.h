// The screen face of a freeform data object: the <form> element of its
// definition (docs/dataobjects.md). It names no coordinates: rows of cells,
// framed groups, grids of N cells per line and places shared by several
// objects, which the front end turns into Qt layouts.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace tovu::dw {

struct DataObject;
struct TextDef;

struct FormNode {
    enum class Kind {
        Form,    // the root: blocks top to bottom
        Row,     // cells left to right; consecutive rows share their grid columns
        Group,   // a framed group with a title, holding blocks
        Grid,    // cells flowing `columns` to a line (a tick-box family)
        Stack,   // cells top to bottom in one cell
        Place,   // objects that share one place; their visibility decides which shows
        Object,  // a column, computed field or text, by name
    };
    Kind kind = Kind::Object;
    std::string name;      // Object: the object; Group: the group's name (may be empty)
    std::string title;     // Group: its caption
    int columns = 1;       // Grid: cells per line
    int span = 1;          // a cell of a row: how many grid columns it takes
    int chars = 0;         // Object: editor width in characters (0: from the column's type)
    int lines = 0;         // Object: lines of a multi-line editor (0: its default)
    std::string picture;   // Object: a picture button drawn over the column
    std::vector<FormNode> children;
};

using FormProblem = std::function<void(const std::string& field, const std::string& problem)>;

// Parses a <form> element. Texts written inside it (captions) are declared
// in `texts` as they come; a text without a name gets "t_form_N". Problems go
// to `report` with the place they concern ("form.row 2.field item_x").
FormNode parseForm(const pugi::xml_node& node, std::vector<TextDef>& texts, const FormProblem& report);

// Checks the names a form places against its object: every object exists
// and stands in the form once.
void checkForm(const DataObject& object, const FormNode& form, const FormProblem& report);

// Writes the form back as XML under `parent` (texts by reference only: they
// are written with the object's other texts).
void writeForm(const FormNode& form, pugi::xml_node& parent);

// The objects a form places, in the order they stand.
std::vector<std::string> formObjects(const FormNode& form);

// The pictures the front end bundles for picture buttons: "butxjt.bmp".
bool isBundledPicture(const std::string& name);

} // namespace tovu::dw

// Data objects of the earlier query windows, made from the current query
// window's objects so that they keep the same columns and captions.
#pragma once

namespace tovu::earlier {

// Adds to the catalogue (once the embedded objects are in it):
// - d_tovu_all_year: the columns of d_tovu_all plus the record number jlh,
//   retrieved by a registration-number pattern (pyear, LIKE) and a category;
// - d_tovu_query_item_jcll: the condition fields of categories 2 and 3, each
//   with the caption the current catalogues give it, and jlh "记录号".
void registerEarlierQueryObjects();

} // namespace tovu::earlier

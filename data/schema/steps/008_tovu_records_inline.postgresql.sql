-- A record (about 140 columns, 3 KB and more) is read whole by the lists
-- and the forms. PostgreSQL moves the longest values of a row over 2 KB to a
-- side table, each found again through an index when the row is read: most
-- of the time of reading a record. A record now stays in its row up to the
-- size of a page. The records already stored are written again so (in the
-- order of the key, which the lists read in).
ALTER TABLE tovu SET (toast_tuple_target = 8160);
CLUSTER tovu USING tovu_pkey;

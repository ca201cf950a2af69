-- Installation data: the required fields of the overview form beyond its
-- code lists: the registration date parts and the summary, for both
-- overview objects (checked after the rows of 03_field_rules.sql).
INSERT INTO cgbtb (dwname, fddm, fdmc, xh) VALUES ('d_tovu_cggk', 'yy', '批准登记日期（年）', 6);
INSERT INTO cgbtb (dwname, fddm, fdmc, xh) VALUES ('d_tovu_cggk', 'mm', '批准登记日期（月）', 7);
INSERT INTO cgbtb (dwname, fddm, fdmc, xh) VALUES ('d_tovu_cggk', 'dd', '批准登记日期（日）', 8);
INSERT INTO cgbtb (dwname, fddm, fdmc, xh) VALUES ('d_tovu_cggk', 'item_13_1', '成果简介', 9);
INSERT INTO cgbtb (dwname, fddm, fdmc, xh) VALUES ('d_tovu_cggk_jcll', 'yy', '批准登记日期（年）', 6);
INSERT INTO cgbtb (dwname, fddm, fdmc, xh) VALUES ('d_tovu_cggk_jcll', 'mm', '批准登记日期（月）', 7);
INSERT INTO cgbtb (dwname, fddm, fdmc, xh) VALUES ('d_tovu_cggk_jcll', 'dd', '批准登记日期（日）', 8);
INSERT INTO cgbtb (dwname, fddm, fdmc, xh) VALUES ('d_tovu_cggk_jcll', 'item_13_1', '成果简介', 9);

-- The basic-theory field list offers jlh (the constant 1 its statistics
-- count by), so the view the field export selects from holds it as well.
DROP VIEW tovu_query;
CREATE VIEW tovu_query AS
SELECT tovu.*,
       substr(tovu.item_8, 1, 7) AS brq,
       substr(tovu.item_8, 12, 7) AS erq,
       1 AS jlh
  FROM tovu;

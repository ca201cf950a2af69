-- The field export names the start and the end month of the research period
-- (item_8, "yyyy.mm   至yyyy.mm") as two columns of their own.
DROP VIEW tovu_query;
CREATE VIEW tovu_query AS
SELECT tovu.*,
       substr(tovu.item_8, 1, 7) AS brq,
       substr(tovu.item_8, 12, 7) AS erq
  FROM tovu;

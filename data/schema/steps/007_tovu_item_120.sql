-- The local registration numbering looks records up by the number they
-- hold, so that no number is given to two records.
CREATE INDEX tovu_item_120 ON tovu (item_120);

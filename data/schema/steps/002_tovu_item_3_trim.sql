-- A record's name must not be taken by another record: saving looks the
-- name up trimmed, which this index serves on a register of any size.
CREATE INDEX tovu_item_3_trim ON tovu ((trim(item_3)));

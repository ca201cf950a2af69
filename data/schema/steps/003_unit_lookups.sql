-- The work-unit register looks units up by name (the uniqueness rule of its
-- saves) and achievement records up by the first-level unit they belong to
-- (a unit they name is not deleted).
CREATE INDEX unit_item_9 ON unit (item_9);
CREATE INDEX tovu_outcomebelong_7 ON tovu ((substr(outcomebelong, 1, 7)));

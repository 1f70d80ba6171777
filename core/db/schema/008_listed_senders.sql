-- The offices whose data-file folders have been appended with their list
-- of files (CONTENTS.txt): a later folder of theirs without one has lost
-- it on the way, and is not taken for an earlier build's.
CREATE TABLE TBL_LISTED_SENDER (
    STR_BRANCH_CODE TEXT COLLATE NOCASE PRIMARY KEY
);

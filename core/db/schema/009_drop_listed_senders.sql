-- Whether a folder without its list of files is appended is the clerk's
-- answer at the time: no record of senders decides it, since a restore of
-- an older backup would forget it.
DROP TABLE TBL_LISTED_SENDER;

-- The TRA entries of a closing date, for the TRA Entries report.
CREATE VIEW qtraentries AS
SELECT t.str_branch_code AS STR_BRANCH_CODE,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = t.str_branch_code LIMIT 1) AS STR_BRANCH_NAME,
       t.DT_CLOSING_DATE,
       t.tra_type,
       CASE t.tra_type WHEN '1' THEN 'Profit & Loss' WHEN '2' THEN 'KTW Interest' ELSE t.tra_type END AS TRA_TYPE_NAME,
       t.Originating_date,
       t.Responding_date,
       t.tr_type,
       CASE t.tr_type WHEN '10' THEN 'Credit' WHEN '50' THEN 'Debit' ELSE t.tr_type END AS TR_TYPE_NAME,
       t.tra_no,
       t.amount
FROM TBL_tra t;

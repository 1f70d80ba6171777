-- An account's class letter counts in either case: a code keyed as
-- "i0126" is income like "I0126".
DROP VIEW qnoteledger;
CREATE VIEW qnoteledger AS
SELECT e.DT_CLOSING_DATE, e.STR_BRANCH_CODE, e.STR_ACCOUNT_CODE, e.CR_ACCOUNT_FIGURE,
       upper(substr(e.STR_ACCOUNT_CODE, 1, 1)) AS ACCOUNT_CLASS,
       n.note AS Note, n.head_group_name AS Head_Group_Name, n.head_sub_group_name AS Head_Sub_Group_Name,
       n.head_sub_sub_group_name AS Head_Sub_Sub_Group_Name, n.cr_dr AS CR_DR
FROM TBL_CLOSING_ENTRIES e
JOIN tbl_report_notes n ON n.str_account_code = e.STR_ACCOUNT_CODE;

DROP VIEW qf12_pl;
DROP VIEW qf12;
CREATE VIEW qf12 AS
SELECT DT_CLOSING_DATE, STR_ACCOUNT_CODE AS Sl, upper(substr(STR_ACCOUNT_CODE, 1, 1)) COLLATE NOCASE AS type,
       STR_ACCOUNT_CODE, STR_ACCOUNT_NAME, CR_ACCOUNT_FIGURE
FROM QTOTALACCCHEQUE;

CREATE VIEW qf12_pl AS
SELECT DT_CLOSING_DATE, Sl, type, STR_ACCOUNT_CODE, STR_ACCOUNT_NAME, CR_ACCOUNT_FIGURE
FROM qf12
WHERE type IN ('I', 'E')
UNION ALL
SELECT t.DT_CLOSING_DATE, p.code, 'P', p.code,
       COALESCE((SELECT a.STR_ACCOUNT_NAME FROM TBL_ACCOUNT a WHERE a.STR_ACCOUNT_CODE = p.code LIMIT 1), p.name),
       CASE p.code WHEN 'P0101' THEN t.income WHEN 'P0102' THEN t.expense ELSE t.income - t.expense END
FROM (SELECT DT_CLOSING_DATE,
             SUM(CASE WHEN upper(substr(STR_ACCOUNT_CODE, 1, 1)) = 'I' THEN CR_ACCOUNT_FIGURE ELSE 0 END) AS income,
             SUM(CASE WHEN upper(substr(STR_ACCOUNT_CODE, 1, 1)) = 'E' THEN CR_ACCOUNT_FIGURE ELSE 0 END) AS expense
      FROM TBL_CLOSING_ENTRIES
      WHERE upper(substr(STR_ACCOUNT_CODE, 1, 1)) IN ('I', 'E')
      GROUP BY DT_CLOSING_DATE) t
CROSS JOIN (SELECT 'P0101' AS code, 'Total Income' AS name
            UNION ALL SELECT 'P0102', 'Total Expenditure'
            UNION ALL SELECT 'P0103', 'Profit / Loss (-)') p;

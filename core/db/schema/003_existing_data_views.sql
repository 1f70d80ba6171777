-- The existing-data counts, one line per office and data set, in the order
-- the data sets are counted.
CREATE VIEW Qexistingdata AS
SELECT d.str_branch_code,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = d.str_branch_code LIMIT 1) AS STR_BRANCH_NAME,
       d.str_data_head, d.DT_CLOSING_DATE, d.n_record_count,
       CASE d.str_data_head
           WHEN 'A/L' THEN 1 WHEN 'I/E' THEN 2 WHEN 'Adj. Credit' THEN 3 WHEN 'Adj. Debit' THEN 4
           WHEN 'Loans & Adv.' THEN 5 WHEN 'Susp.Analysis' THEN 6 WHEN 'Dep. Analysis' THEN 7
           WHEN 'Int. Susp.' THEN 8 WHEN 'Bills & LC' THEN 9 WHEN 'Writ. Off Loan' THEN 10
           WHEN 'Fixed Assets' THEN 11 WHEN 'Mat. Loans & Adv.' THEN 12 WHEN 'Mat. Deposits' THEN 13
           WHEN 'Mat. Bills' THEN 14 ELSE 99 END AS n_data_order
FROM data_summary d;

-- The same counts, one line per office with a column per data set. Every
-- office of the branch list is there: one that the last run did not count
-- has no date and empty counts, so the offices still missing can be seen.
CREATE VIEW Qdata_summary AS
WITH offices AS (
    SELECT STR_BRANCH_CODE AS code FROM TBL_BRANCH
    UNION
    SELECT str_branch_code FROM data_summary
),
counts AS (
    SELECT str_branch_code, DT_CLOSING_DATE,
           SUM(CASE WHEN str_data_head = 'A/L' THEN n_record_count END) AS N_AL,
           SUM(CASE WHEN str_data_head = 'I/E' THEN n_record_count END) AS N_IE,
           SUM(CASE WHEN str_data_head = 'Adj. Credit' THEN n_record_count END) AS N_ADJ_CR,
           SUM(CASE WHEN str_data_head = 'Adj. Debit' THEN n_record_count END) AS N_ADJ_DR,
           SUM(CASE WHEN str_data_head = 'Loans & Adv.' THEN n_record_count END) AS N_LOANS,
           SUM(CASE WHEN str_data_head = 'Susp.Analysis' THEN n_record_count END) AS N_SUSPENSE,
           SUM(CASE WHEN str_data_head = 'Dep. Analysis' THEN n_record_count END) AS N_DEPOSITS,
           SUM(CASE WHEN str_data_head = 'Int. Susp.' THEN n_record_count END) AS N_INTT_SUSPENSE,
           SUM(CASE WHEN str_data_head = 'Bills & LC' THEN n_record_count END) AS N_BILLS_LC,
           SUM(CASE WHEN str_data_head = 'Writ. Off Loan' THEN n_record_count END) AS N_WRITTEN_OFF,
           SUM(CASE WHEN str_data_head = 'Fixed Assets' THEN n_record_count END) AS N_FIXED_ASSETS,
           SUM(CASE WHEN str_data_head = 'Mat. Loans & Adv.' THEN n_record_count END) AS N_MAT_LOANS,
           SUM(CASE WHEN str_data_head = 'Mat. Deposits' THEN n_record_count END) AS N_MAT_DEPOSITS,
           SUM(CASE WHEN str_data_head = 'Mat. Bills' THEN n_record_count END) AS N_MAT_BILLS
    FROM data_summary
    GROUP BY str_branch_code, DT_CLOSING_DATE
)
SELECT o.code AS str_branch_code,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = o.code LIMIT 1) AS STR_BRANCH_NAME,
       c.DT_CLOSING_DATE, c.N_AL, c.N_IE, c.N_ADJ_CR, c.N_ADJ_DR, c.N_LOANS, c.N_SUSPENSE, c.N_DEPOSITS,
       c.N_INTT_SUSPENSE, c.N_BILLS_LC, c.N_WRITTEN_OFF, c.N_FIXED_ASSETS, c.N_MAT_LOANS, c.N_MAT_DEPOSITS,
       c.N_MAT_BILLS
FROM offices o
LEFT JOIN counts c ON c.str_branch_code = o.code;

-- The last entry check with the name of the controlling office's type and
-- the difference that shows an office out of agreement with its ledger.
CREATE VIEW Qentry_check AS
SELECT e.DT_CLOSING_DATE, e.CONTROLING_BRANCH_NAME, e.n_branch_typeid,
       (SELECT t.STR_BRANCH_TYPENAME FROM TBL_BRANCH_TYPE t WHERE t.N_BRANCH_TYPEID = e.n_branch_typeid LIMIT 1)
           AS STR_BRANCH_TYPENAME,
       e.str_branch_code, e.BRANCH_NAME, e.f48_figure, e.analysis_figure,
       COALESCE(e.f48_figure, 0) - COALESCE(e.analysis_figure, 0) AS difference_figure
FROM tbl_entry_check e;

-- The queries behind the reports. Amounts stay in paise and dates in ISO
-- text; the report layouts format them. Names are looked up by office and
-- account code in subqueries, so a code listed twice never doubles a figure.

-- The ledger, one row per office and account.
CREATE VIEW qtotalaccchequebranch AS
SELECT e.DT_CLOSING_DATE, e.STR_BRANCH_CODE,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = e.STR_BRANCH_CODE LIMIT 1) AS STR_BRANCH_NAME,
       e.STR_ACCOUNT_CODE,
       (SELECT a.STR_ACCOUNT_NAME FROM TBL_ACCOUNT a WHERE a.STR_ACCOUNT_CODE = e.STR_ACCOUNT_CODE LIMIT 1) AS STR_ACCOUNT_NAME,
       (SELECT a.PARENT_CODE FROM TBL_ACCOUNT a WHERE a.STR_ACCOUNT_CODE = e.STR_ACCOUNT_CODE LIMIT 1) AS PARENT_CODE,
       (SELECT p.STR_ACCOUNT_NAME FROM TBL_ACCOUNT a JOIN TBL_ACCOUNT p ON p.STR_ACCOUNT_CODE = a.PARENT_CODE
         WHERE a.STR_ACCOUNT_CODE = e.STR_ACCOUNT_CODE LIMIT 1) AS PARENT_NAME,
       e.CR_ACCOUNT_FIGURE
FROM TBL_CLOSING_ENTRIES e;

CREATE VIEW QHeadWise AS SELECT * FROM qtotalaccchequebranch;

-- The ledger of every office added up per account, with the number of offices.
CREATE VIEW QTOTALACCCHEQUE AS
SELECT DT_CLOSING_DATE, STR_ACCOUNT_CODE, MAX(STR_ACCOUNT_NAME) AS STR_ACCOUNT_NAME, MAX(PARENT_CODE) AS PARENT_CODE,
       MAX(PARENT_NAME) AS PARENT_NAME, COUNT(DISTINCT STR_BRANCH_CODE) AS N_OFFICES,
       SUM(CR_ACCOUNT_FIGURE) AS CR_ACCOUNT_FIGURE
FROM qtotalaccchequebranch
GROUP BY DT_CLOSING_DATE, STR_ACCOUNT_CODE;

-- Ledger figures by the heads of the notes to the financial statements.
CREATE VIEW qnoteledger AS
SELECT e.DT_CLOSING_DATE, e.STR_BRANCH_CODE, e.STR_ACCOUNT_CODE, e.CR_ACCOUNT_FIGURE,
       substr(e.STR_ACCOUNT_CODE, 1, 1) AS ACCOUNT_CLASS,
       n.note AS Note, n.head_group_name AS Head_Group_Name, n.head_sub_group_name AS Head_Sub_Group_Name,
       n.head_sub_sub_group_name AS Head_Sub_Sub_Group_Name, n.cr_dr AS CR_DR
FROM TBL_CLOSING_ENTRIES e
JOIN tbl_report_notes n ON n.str_account_code = e.STR_ACCOUNT_CODE;

CREATE VIEW qbalancesheetbranch AS
SELECT DT_CLOSING_DATE, STR_BRANCH_CODE, Note, Head_Group_Name, Head_Sub_Group_Name,
       SUM(CR_ACCOUNT_FIGURE) AS SumOfCR_ACCOUNT_FIGURE
FROM qnoteledger
WHERE ACCOUNT_CLASS IN ('A', 'L')
GROUP BY DT_CLOSING_DATE, STR_BRANCH_CODE, Note, Head_Group_Name, Head_Sub_Group_Name;

CREATE VIEW QBalanceSheetReport AS
SELECT DT_CLOSING_DATE, Note, Head_Group_Name, Head_Sub_Group_Name, SUM(CR_ACCOUNT_FIGURE) AS SumOfCR_ACCOUNT_FIGURE
FROM qnoteledger
WHERE ACCOUNT_CLASS IN ('A', 'L')
GROUP BY DT_CLOSING_DATE, Note, Head_Group_Name, Head_Sub_Group_Name;

-- Profit and loss of one branch: its head totals, and a zero line for the
-- heads that are always shown, which the working table adds together.
CREATE VIEW QPLTotalbranch AS
SELECT DT_CLOSING_DATE, STR_BRANCH_CODE AS str_branch_code, Note AS note, Head_Group_Name AS head_group_name,
       SUM(CR_ACCOUNT_FIGURE) AS totalsum
FROM qnoteledger
WHERE ACCOUNT_CLASS IN ('I', 'E')
GROUP BY DT_CLOSING_DATE, STR_BRANCH_CODE, Note, Head_Group_Name;

CREATE VIEW QProfitLoss2branch AS
SELECT d.DT_CLOSING_DATE, d.STR_BRANCH_CODE AS str_branch_code, n.note, n.head_group_name, 0 AS totalsum
FROM (SELECT DISTINCT DT_CLOSING_DATE, STR_BRANCH_CODE FROM TBL_CLOSING_ENTRIES) d
CROSS JOIN (SELECT DISTINCT note, head_group_name FROM tbl_report_notes
            WHERE str_account_code IN ('I0103', 'E1101', 'I0170', 'I0128', 'I0211', 'E1181')) n;

CREATE VIEW Profitlossbranch AS
SELECT r.DT_CLOSING_DATE, r.str_branch_code,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = r.str_branch_code LIMIT 1) AS STR_BRANCH_NAME,
       CASE WHEN (SELECT MAX(n.cr_dr) FROM tbl_report_notes n WHERE n.note = r.note) = 'C'
            THEN 'Income' ELSE 'Expenditure' END AS SIDE,
       r.note, r.head_group_name, SUM(r.totalsum) AS totalsum
FROM report_profit_loss_branch r
GROUP BY r.DT_CLOSING_DATE, r.str_branch_code, r.note, r.head_group_name;

CREATE VIEW QProfitLoss1and2 AS
SELECT DT_CLOSING_DATE, CASE WHEN MAX(CR_DR) = 'C' THEN 'Income' ELSE 'Expenditure' END AS SIDE,
       Note, Head_Group_Name, SUM(CR_ACCOUNT_FIGURE) AS TotalSum
FROM qnoteledger
WHERE ACCOUNT_CLASS IN ('I', 'E')
GROUP BY DT_CLOSING_DATE, Note, Head_Group_Name;

CREATE VIEW MainHeadwisegrouping AS
SELECT DT_CLOSING_DATE, Note, Head_Group_Name, Head_Sub_Group_Name, SUM(CR_ACCOUNT_FIGURE) AS SumOfCR_ACCOUNT_FIGURE
FROM qnoteledger
GROUP BY DT_CLOSING_DATE, Note, Head_Group_Name, Head_Sub_Group_Name;

CREATE VIEW Headwisegrouping AS
SELECT q.DT_CLOSING_DATE, q.Note, q.Head_Group_Name, q.Head_Sub_Group_Name, q.Head_Sub_Sub_Group_Name,
       q.STR_ACCOUNT_CODE,
       (SELECT a.STR_ACCOUNT_NAME FROM TBL_ACCOUNT a WHERE a.STR_ACCOUNT_CODE = q.STR_ACCOUNT_CODE LIMIT 1) AS STR_ACCOUNT_NAME,
       SUM(q.CR_ACCOUNT_FIGURE) AS SumOfCR_ACCOUNT_FIGURE
FROM qnoteledger q
GROUP BY q.DT_CLOSING_DATE, q.Note, q.Head_Group_Name, q.Head_Sub_Group_Name, q.Head_Sub_Sub_Group_Name, q.STR_ACCOUNT_CODE;

CREATE VIEW MainProfLoss AS
SELECT DT_CLOSING_DATE, CASE WHEN MAX(CR_DR) = 'C' THEN 'Income' ELSE 'Expenditure' END AS SIDE,
       Note, Head_Group_Name, Head_Sub_Group_Name, SUM(CR_ACCOUNT_FIGURE) AS SumOfCR_ACCOUNT_FIGURE
FROM qnoteledger
WHERE ACCOUNT_CLASS IN ('I', 'E')
GROUP BY DT_CLOSING_DATE, Note, Head_Group_Name, Head_Sub_Group_Name;

-- F-12 returns: the ledger of all offices per account, its class letter as
-- the type ('o' for off-balance-sheet accounts).
CREATE VIEW qf12 AS
SELECT DT_CLOSING_DATE, STR_ACCOUNT_CODE AS Sl, substr(STR_ACCOUNT_CODE, 1, 1) COLLATE NOCASE AS type,
       STR_ACCOUNT_CODE, STR_ACCOUNT_NAME, CR_ACCOUNT_FIGURE
FROM QTOTALACCCHEQUE;

-- F-12 profit and loss: income and expense accounts of all offices, then
-- total income (P0101), total expenditure (P0102) and their difference
-- (P0103), worked out here rather than kept in the ledger.
CREATE VIEW qf12_pl AS
SELECT DT_CLOSING_DATE, Sl, type, STR_ACCOUNT_CODE, STR_ACCOUNT_NAME, CR_ACCOUNT_FIGURE
FROM qf12
WHERE type IN ('I', 'E')
UNION ALL
SELECT t.DT_CLOSING_DATE, p.code, 'P', p.code,
       COALESCE((SELECT a.STR_ACCOUNT_NAME FROM TBL_ACCOUNT a WHERE a.STR_ACCOUNT_CODE = p.code LIMIT 1), p.name),
       CASE p.code WHEN 'P0101' THEN t.income WHEN 'P0102' THEN t.expense ELSE t.income - t.expense END
FROM (SELECT DT_CLOSING_DATE,
             SUM(CASE WHEN substr(STR_ACCOUNT_CODE, 1, 1) = 'I' THEN CR_ACCOUNT_FIGURE ELSE 0 END) AS income,
             SUM(CASE WHEN substr(STR_ACCOUNT_CODE, 1, 1) = 'E' THEN CR_ACCOUNT_FIGURE ELSE 0 END) AS expense
      FROM TBL_CLOSING_ENTRIES
      WHERE substr(STR_ACCOUNT_CODE, 1, 1) IN ('I', 'E')
      GROUP BY DT_CLOSING_DATE) t
CROSS JOIN (SELECT 'P0101' AS code, 'Total Income' AS name
            UNION ALL SELECT 'P0102', 'Total Expenditure'
            UNION ALL SELECT 'P0103', 'Profit / Loss (-)') p;

-- F-12 cumulative figure: one row per office, one column per type.
CREATE VIEW qF12_cumulative_figure AS
SELECT f.dt_closing_date, f.str_ctrl_branch_code,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = f.str_ctrl_branch_code LIMIT 1) AS STR_CTRL_BRANCH_NAME,
       f.n_branch_typeid,
       (SELECT t.STR_BRANCH_TYPENAME FROM TBL_BRANCH_TYPE t WHERE t.N_BRANCH_TYPEID = f.n_branch_typeid LIMIT 1) AS STR_BRANCH_TYPENAME,
       f.str_branch_code,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = f.str_branch_code LIMIT 1) AS STR_BRANCH_NAME,
       SUM(CASE WHEN f.type = 'A' THEN f.Amount END) AS AMOUNT_A,
       SUM(CASE WHEN f.type = 'B' THEN f.Amount END) AS AMOUNT_B,
       SUM(CASE WHEN f.type = 'C' THEN f.Amount END) AS AMOUNT_C,
       SUM(CASE WHEN f.type = 'D' THEN f.Amount END) AS AMOUNT_D,
       SUM(CASE WHEN f.type = 'E' THEN f.Amount END) AS AMOUNT_E,
       SUM(CASE WHEN f.type = 'F' THEN f.Amount END) AS AMOUNT_F,
       SUM(CASE WHEN f.type = 'G' THEN f.Amount END) AS AMOUNT_G,
       SUM(CASE WHEN f.type = 'H' THEN f.Amount END) AS AMOUNT_H,
       SUM(CASE WHEN f.type = 'I' THEN f.Amount END) AS AMOUNT_I,
       SUM(CASE WHEN f.type = 'X' THEN f.Amount END) AS AMOUNT_X,
       SUM(CASE WHEN f.type = 'Y' THEN f.Amount END) AS AMOUNT_Y
FROM f12_cumulative_figure f
GROUP BY f.dt_closing_date, f.str_ctrl_branch_code, f.n_branch_typeid, f.str_branch_code;

-- The statements, one row per stored row with names and totals. The
-- all-office and region views read the same rows.
CREATE VIEW Qloansadvancebranch AS
SELECT l.STR_BRANCH_CODE,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = l.STR_BRANCH_CODE LIMIT 1) AS STR_BRANCH_NAME,
       l.DT_CLOSING_DATE, l.CR_LFULLY_SECURED, l.CR_LPERSONAL_GUARANTEE, l.CR_LPERSONAL_UNDERTAKE, l.CR_LCLASSIFIED_LOAN,
       l.CR_LDUE_EMPLOYEE, l.CR_LDUE_COMPANIES, l.CR_MAX_ADVAN_EMP, l.CR_MAX_ADVAN_COMP, l.CR_DUE_BCOMPANIES,
       l.CR_INTEREST_CREDIT, l.CR_PLEDGE_GOODS, l.CR_PLEDGE_SECURITY,
       COALESCE(l.CR_LFULLY_SECURED, 0) + COALESCE(l.CR_LPERSONAL_GUARANTEE, 0) + COALESCE(l.CR_LPERSONAL_UNDERTAKE, 0)
         + COALESCE(l.CR_LCLASSIFIED_LOAN, 0) AS CR_TOTAL
FROM TBL_LOAN_SECURITIES l;
CREATE VIEW Qloansadvanceall AS SELECT * FROM Qloansadvancebranch;
CREATE VIEW Qloansadvanceregion AS SELECT * FROM Qloansadvancebranch;

CREATE VIEW qadjustbranch AS
SELECT a.STR_BRANCH_CODE,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = a.STR_BRANCH_CODE LIMIT 1) AS STR_BRANCH_NAME,
       a.STR_OTHER_BRANCH_CODE,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = a.STR_OTHER_BRANCH_CODE LIMIT 1) AS STR_OTHER_BRANCH_NAME,
       a.STR_ADJUST_TYPE, a.DT_CLOSING_DATE, a.STR_ADJUST_HEAD_CODE,
       (SELECT h.STR_ADJUST_NAME FROM TBL_ADJ_HEAD h WHERE h.STR_ADJUST_HEAD_CODE = a.STR_ADJUST_HEAD_CODE LIMIT 1) AS STR_ADJUST_NAME,
       a.CR_BALANCE_AMOUNT
FROM TBL_ADJ_ENTRIES a;
CREATE VIEW qadjustall AS SELECT * FROM qadjustbranch;
CREATE VIEW qadjustregion AS SELECT * FROM qadjustbranch;

CREATE VIEW qsuspensebranch AS
SELECT s.STR_BRANCH_CODE,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = s.STR_BRANCH_CODE LIMIT 1) AS STR_BRANCH_NAME,
       s.STR_OTHER_BRANCH_CODE,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = s.STR_OTHER_BRANCH_CODE LIMIT 1) AS STR_OTHER_BRANCH_NAME,
       s.DT_CLOSING_DATE, s.STR_SUSHEAD_CODE,
       (SELECT h.STR_SUSPEN_HNAME FROM TBL_SUSPENSE_HEAD h WHERE h.STR_SUSHEAD_CODE = s.STR_SUSHEAD_CODE LIMIT 1) AS STR_SUSPEN_HNAME,
       s.CR_AMT_BELOW3MON, s.CR_AMT_BELOW1YEAR, s.CR_AMT_ABOVE1YEAR,
       COALESCE(s.CR_AMT_BELOW3MON, 0) + COALESCE(s.CR_AMT_BELOW1YEAR, 0) + COALESCE(s.CR_AMT_ABOVE1YEAR, 0) AS CR_TOTAL
FROM TBL_SUSPENSE_ENTRIES s;
CREATE VIEW qsuspenseall AS SELECT * FROM qsuspensebranch;
CREATE VIEW qsuspenseregion AS SELECT * FROM qsuspensebranch;

CREATE VIEW qdepositbranch AS
SELECT d.STR_BRANCH_CODE,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = d.STR_BRANCH_CODE LIMIT 1) AS STR_BRANCH_NAME,
       d.DT_CLOSING_DATE, d.STR_ACCOUNT_CODE,
       (SELECT a.STR_ACCOUNT_NAME FROM TBL_ACCOUNT a WHERE a.STR_ACCOUNT_CODE = d.STR_ACCOUNT_CODE LIMIT 1) AS STR_ACCOUNT_NAME,
       d.CR_FROM_BANKS, d.CR_OTHER, COALESCE(d.CR_FROM_BANKS, 0) + COALESCE(d.CR_OTHER, 0) AS CR_TOTAL
FROM TBL_ANALYSIS_DEPOSITS d;
CREATE VIEW qdepositall AS SELECT * FROM qdepositbranch;
CREATE VIEW qdepositsregion AS SELECT * FROM qdepositbranch;

CREATE VIEW qinvestmentbranch AS
SELECT i.STR_BRANCH_CODE,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = i.STR_BRANCH_CODE LIMIT 1) AS STR_BRANCH_NAME,
       i.DT_CLOSING_DATE, i.STR_INVEST_HCODE,
       (SELECT h.STR_INVEST_HNAME FROM TBL_INVESTMENT_HEAD h WHERE h.STR_INVEST_HCODE = i.STR_INVEST_HCODE LIMIT 1) AS STR_INVEST_HNAME,
       i.STR_INVEST_TYPE, i.CR_INVESTMENT_AMT
FROM TBL_INVESTMENT_ENTRIES i;
CREATE VIEW qinvestmentall AS SELECT * FROM qinvestmentbranch;
CREATE VIEW qinvestregion AS SELECT * FROM qinvestmentbranch;

CREATE VIEW Qinttsuspensebranch AS
SELECT s.str_branch_code AS STR_BRANCH_CODE,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = s.str_branch_code LIMIT 1) AS STR_BRANCH_NAME,
       s.dt_closing_date AS DT_CLOSING_DATE, s.str_account_code AS STR_ACCOUNT_CODE,
       (SELECT a.STR_ACCOUNT_NAME FROM TBL_ACCOUNT a WHERE a.STR_ACCOUNT_CODE = s.str_account_code LIMIT 1) AS STR_ACCOUNT_NAME,
       s.cr_opening_bal, s.cr_intsuspense_amt, s.cr_recovery_amt, s.cr_written_off,
       COALESCE(s.cr_opening_bal, 0) + COALESCE(s.cr_intsuspense_amt, 0) - COALESCE(s.cr_recovery_amt, 0)
         - COALESCE(s.cr_written_off, 0) AS CR_CLOSING_BAL
FROM TBL_INTEREST_SUSPENSE s;
CREATE VIEW Qinttsuspenseall AS SELECT * FROM Qinttsuspensebranch;
CREATE VIEW QInttsuspregion AS SELECT * FROM Qinttsuspensebranch;

CREATE VIEW Qbillslcbranch AS
SELECT l.STR_BRANCH_CODE,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = l.STR_BRANCH_CODE LIMIT 1) AS STR_BRANCH_NAME,
       l.DT_CLOSING_DATE, l.STR_ACCOUNT_CODE,
       (SELECT a.STR_ACCOUNT_NAME FROM TBL_ACCOUNT a WHERE a.STR_ACCOUNT_CODE = l.STR_ACCOUNT_CODE LIMIT 1) AS STR_ACCOUNT_NAME,
       l.Type, l.CR_DIRECTORS, l.CR_GOVERNMENT, l.CR_BANKFIN, l.CR_OTHERS,
       COALESCE(l.CR_DIRECTORS, 0) + COALESCE(l.CR_GOVERNMENT, 0) + COALESCE(l.CR_BANKFIN, 0) + COALESCE(l.CR_OTHERS, 0)
         AS CR_TOTAL
FROM TBL_BLCREDIT_ANALYSIS l;
CREATE VIEW QBillsLcAll AS SELECT * FROM Qbillslcbranch;
CREATE VIEW QBillslcregion AS SELECT * FROM Qbillslcbranch;

CREATE VIEW Qwrittenloanbranch AS
SELECT w.str_branch_code AS STR_BRANCH_CODE,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = w.str_branch_code LIMIT 1) AS STR_BRANCH_NAME,
       w.dt_closing_date AS DT_CLOSING_DATE, w.cr_opening_bal, w.cr_written_amt, w.cr_recovery_amt, w.CR_SUIT_AMT,
       COALESCE(w.cr_opening_bal, 0) + COALESCE(w.cr_written_amt, 0) - COALESCE(w.cr_recovery_amt, 0) AS CR_CLOSING_BAL
FROM TBL_WRITTEN_OFF_LOAN w;
CREATE VIEW Qwrittenofloanall AS SELECT * FROM Qwrittenloanbranch;
CREATE VIEW Qwrittenregion AS SELECT * FROM Qwrittenloanbranch;

CREATE VIEW Qfixedassetbranch AS
SELECT f.str_branch_code AS STR_BRANCH_CODE,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = f.str_branch_code LIMIT 1) AS STR_BRANCH_NAME,
       f.str_other_br_code AS STR_OTHER_BR_CODE,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = f.str_other_br_code LIMIT 1) AS STR_OTHER_BR_NAME,
       f.dt_closing_date AS DT_CLOSING_DATE, f.str_asset_subhead_code AS STR_ASSET_SUBHEAD_CODE,
       (SELECT h.STR_SUBHEAD_DESC FROM TBL_ASSET_SUB_HEAD h WHERE h.STR_ASSET_SUBHEAD_CODE = f.str_asset_subhead_code LIMIT 1)
         AS STR_SUBHEAD_DESC,
       f.cr_open_balance, f.cr_addition, f.cr_disposal,
       COALESCE(f.cr_open_balance, 0) + COALESCE(f.cr_addition, 0) - COALESCE(f.cr_disposal, 0) AS CR_CLOSING_COST,
       f.dp_open_balance, f.dp_charge, f.dp_disposal,
       COALESCE(f.dp_open_balance, 0) + COALESCE(f.dp_charge, 0) - COALESCE(f.dp_disposal, 0) AS DP_CLOSING_BALANCE,
       COALESCE(f.cr_open_balance, 0) + COALESCE(f.cr_addition, 0) - COALESCE(f.cr_disposal, 0)
         - (COALESCE(f.dp_open_balance, 0) + COALESCE(f.dp_charge, 0) - COALESCE(f.dp_disposal, 0)) AS CR_WRITTEN_DOWN
FROM TBL_ASSETS_ENTRIES f;
CREATE VIEW Qfixedassetall AS SELECT * FROM Qfixedassetbranch;
CREATE VIEW Qfixedassetregion AS SELECT * FROM Qfixedassetbranch;

CREATE VIEW qmaturitybranch AS
SELECT m.STR_BRANCH_CODE,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = m.STR_BRANCH_CODE LIMIT 1) AS STR_BRANCH_NAME,
       m.DT_CLOSING_DATE, m.STR_MATURITY_FOR,
       CASE m.STR_MATURITY_FOR WHEN 'L' THEN 'Loans & Advances' WHEN 'D' THEN 'Deposits'
            WHEN 'B' THEN 'Bills Purchased & Discounted' WHEN 'F' THEN 'Draft Payable' ELSE m.STR_MATURITY_FOR END
         AS STR_MATURITY_NAME,
       m.CR_LPAY_ON_DEMAND, m.CR_LBELLOW1_MON, m.CR_LUPTO3_MON, m.CR_LUPTO6_MON, m.CR_LUPTO1_YEAR, m.CR_LUPTO5_YEAR,
       m.CR_LUPTO10_YEAR, m.CR_LABOVE5_YEAR, m.CR_LABOVE10_YEAR,
       m.CR_LPAY_ON_DEMAND + m.CR_LBELLOW1_MON + m.CR_LUPTO3_MON + m.CR_LUPTO6_MON + m.CR_LUPTO1_YEAR + m.CR_LUPTO5_YEAR
         + m.CR_LUPTO10_YEAR + m.CR_LABOVE5_YEAR + m.CR_LABOVE10_YEAR AS CR_TOTAL
FROM TBL_MATURITY m;
CREATE VIEW qmaturityall AS SELECT * FROM qmaturitybranch;
CREATE VIEW qmaturityregion AS SELECT * FROM qmaturitybranch;

CREATE VIEW QBorrowGenbranch AS
SELECT g.STR_BRANCH_CODE,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = g.STR_BRANCH_CODE LIMIT 1) AS STR_BRANCH_NAME,
       g.DT_CLOSING_DATE, g.CR_ON_DEMAND, g.CR_OTHER, COALESCE(g.CR_ON_DEMAND, 0) + COALESCE(g.CR_OTHER, 0) AS CR_TOTAL
FROM TBL_ANALYSIS_BORROW g;
CREATE VIEW BorrowGenAll AS SELECT * FROM QBorrowGenbranch;
CREATE VIEW qBorrowGenregion AS SELECT * FROM QBorrowGenbranch;

CREATE VIEW QBorrowSecbranch AS
SELECT s.STR_BRANCH_CODE,
       (SELECT b.STR_BRANCH_NAME FROM TBL_BRANCH b WHERE b.STR_BRANCH_CODE = s.STR_BRANCH_CODE LIMIT 1) AS STR_BRANCH_NAME,
       s.DT_CLOSING_DATE, s.CR_WITH_SECURITY, s.CR_WITHOUT_SECURITY,
       COALESCE(s.CR_WITH_SECURITY, 0) + COALESCE(s.CR_WITHOUT_SECURITY, 0) AS CR_TOTAL
FROM TBL_BORROW_SECURITY s;
CREATE VIEW BorrowSecurityAll AS SELECT * FROM QBorrowSecbranch;
CREATE VIEW qBorrowSecregion AS SELECT * FROM QBorrowSecbranch;

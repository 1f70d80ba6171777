#pragma once

#include <QList>
#include <QString>

// The office types of TBL_BRANCH (N_BRANCH_TYPEID, named in TBL_BRANCH_TYPE)
// and the sets of them that windows, reports and data files accept.
namespace BranchType {

enum : int {
    BranchOffice = 0,      // BO
    LocalOffice = 1,       // LO
    CorporateBranch = 2,   // CO
    RegionalOffice = 3,    // RO
    PrincipalOffice = 4,   // PO
    HeadOffice = 5,        // HO
    GmOffice = 6,          // GO
};

// Every type.
inline const QList<int> All{BranchOffice, LocalOffice, CorporateBranch, RegionalOffice,
                            PrincipalOffice, HeadOffice, GmOffice};
// The branches: the only offices that may be a main branch.
inline const QList<int> Branches{BranchOffice, LocalOffice, CorporateBranch};
// The controlling offices called PO/RO.
inline const QList<int> PoRo{RegionalOffice, PrincipalOffice};
// The offices that control others: PO/RO and the head office.
inline const QList<int> Controlling{RegionalOffice, PrincipalOffice, HeadOffice};
// The branches and the head office.
inline const QList<int> BranchesAndHeadOffice{BranchOffice, LocalOffice, CorporateBranch, HeadOffice};
// Every office but a PO/RO.
inline const QList<int> AllButPoRo{BranchOffice, LocalOffice, CorporateBranch, HeadOffice, GmOffice};
// The offices a main branch may keep.
inline const QList<int> Keepable{RegionalOffice, PrincipalOffice, GmOffice};
// Every office but a branch office, in type order.
inline const QList<int> AllButBranchOffice{LocalOffice, CorporateBranch, RegionalOffice,
                                           PrincipalOffice, HeadOffice, GmOffice};

// The types as an SQL list reads them: "0, 1, 2, 5" (for "IN (...)").
QString sqlList(const QList<int> &types);
// The types as the settings hold them: "0,1,2,5".
QString settingList(const QList<int> &types);

} // namespace BranchType

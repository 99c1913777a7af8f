/*
 * A dialog for adding or editing one bridge set: its description, ID, configuration, span range
 * and either a step or a number of bridges. SetBridgeSet copies a set's fields into members before
 * the dialog opens. OnInitDialog enables the fields according to whether the set may be edited,
 * and DoDataExchange pairs each edit with its member. OnOK saves the fields, checks the geometry
 * and builds a new set. GetBridgeSet hands the caller a copy of that set.
 */
#include "ui/dialogs/BridgeSetDlg.h"

#include "ui/dialogs/SteppingGroup.h"
#include "ui/dialogs/ControlIds.h"
#include "platform/base/CLocale.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdint>
#include <string>
#include <stdexcept>

namespace {
// IDs and captions for the step-or-number group: the step edit, the count edit, their range
// controls and units, and the two radio labels.
const CSteppingGroup::Ids kNumberIds = {IDC_BY_STEP,   IDC_BY_NUMBER,   IDC_RANGE_STEP, IDC_RANGE_NUMBER,
                                        IDC_STEP_UNIT, IDC_NUMBER_UNIT, "By step:",     "By number:"};

// Most bridges a set by number may have from start to end, their step no finer than a set
// by step's; the allowance keeps a range that is a whole number of the finest steps, such
// as 10 to 10.5 m for 51 bridges, from losing its last bridge to rounding.
std::int64_t MostBridgesByNumber(double start, double end)
{
    // A quotient that floating point puts a hair below a whole number, such as 49.9999999999, is
    // lifted past 50 by the factor, so floor gives 50 rather than 49.
    const double steps = std::floor((end - start) / Bounds::BridgeSetStep.lo * (1.0 + 1e-9));
    // n bridges have n - 1 gaps, hence steps + 1. The comparison is made in double, before the
    // cast, so a huge step count is capped at the limit instead of overflowing the integer.
    return steps < static_cast<double>(Bounds::BridgesPerSet.hi) ? static_cast<std::int64_t>(steps) + 1
                                                                 : Bounds::BridgesPerSet.hi;
}
}

CBridgeSetDlg::CBridgeSetDlg(QWidget* pParent)
    : CQELDialog(313, QStringLiteral("Add Bridge Set"), pParent), m_config(this, &m_nConfig)
{
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    AddDescriptionAndId(pForm, this, QStringLiteral("Description of this set of bridges:"), m_editDescription,
                        m_editID);
    pLayout->addLayout(pForm);
    pLayout->addWidget(m_config.Group());

    auto* pRange = new QGroupBox(QStringLiteral("Span range"), this);
    auto* pRangeForm = new QFormLayout(pRange);
    m_editStartL = new QLineEdit(pRange);
    m_editEndL = new QLineEdit(pRange);
    SetCtrlId(m_editStartL, IDC_START_LENGTH);
    SetCtrlId(m_editEndL, IDC_END_LENGTH);
    pRangeForm->addRow(QStringLiteral("From (m)"), m_editStartL);
    pRangeForm->addRow(QStringLiteral("To (m)"), m_editEndL);
    pLayout->addWidget(pRange);

    m_pNumberGroup = new CSteppingGroup(QStringLiteral("Number of bridges"), kNumberIds, &m_bUseStep, &m_dStep,
                                        &m_nNumBridges, this);
    pLayout->addWidget(m_pNumberGroup);
    AddOkCancel(pLayout);

    ConnectChange(m_editDescription);
    ConnectChange(m_editStartL);
    ConnectChange(m_editEndL);
    connect(m_pNumberGroup, &CSteppingGroup::changed, this, &CBridgeSetDlg::OnFieldChange);
    // The configuration member follows every radio click, independent of the data exchange.
    connect(m_config.Buttons(), &QButtonGroup::idClicked, this, [this](int n) { m_nConfig = n; });
}

void CBridgeSetDlg::SetBridgeSet(std::shared_ptr<CBridgeSet> pBridgeSet)
{
    // The dialog keeps this pointer untouched while editing; only an accepted OnOK replaces it.
    m_spBridgeSet = std::move(pBridgeSet);
    m_sDescription = m_spBridgeSet->GetDescription();
    m_nID = m_spBridgeSet->m_ID;
    m_dStartL = m_spBridgeSet->m_StartL;
    m_dEndL = m_spBridgeSet->m_EndL;
    m_dStep = m_spBridgeSet->m_Step;
    m_nNumBridges = m_spBridgeSet->m_nBridge;
    m_bUseStep = m_spBridgeSet->m_bByStep;
    m_nConfig = m_spBridgeSet->m_Config;
}

std::shared_ptr<CBridgeSet> CBridgeSetDlg::GetBridgeSet() const
{
    // A copy, so the caller never shares the dialog's object. This is null if no set was given and
    // OK has not built one.
    return m_spBridgeSet ? std::make_shared<CBridgeSet>(*m_spBridgeSet) : nullptr;
}

void CBridgeSetDlg::OnInitDialog()
{
    m_config.ShowConfig();
    m_pNumberGroup->ShowMethod();
    // A new set, with nothing passed in, is always editable.
    m_bCanEdit = m_spBridgeSet ? m_spBridgeSet->m_bIsEditable : true;
    m_editDescription->setEnabled(m_bCanEdit);
    m_editStartL->setEnabled(m_bCanEdit);
    m_editEndL->setEnabled(m_bCanEdit);
    if (!m_bCanEdit)
        m_pNumberGroup->DisableFields();
    load();
}

void CBridgeSetDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Text(m_editDescription, m_sDescription);
    dx.Int(m_editID, m_nID);
    dx.Double(m_editStartL, m_dStartL);
    dx.Double(m_editEndL, m_dEndL);
    m_pNumberGroup->DoDataExchange(dx);
}

// A step of 0 divides by zero and fewer than two bridges leave an empty span list in
// the set's generation: both are refused here, where the user can still mend them.
bool CBridgeSetDlg::CheckGeometry()
{
    CDataExchange dx(true);
    if (!InBound(Bounds::Span, m_dStartL)) {
        dx.Fail(m_editStartL, BoundRefusal(Bounds::Span, m_dStartL, L"The start span length") + L".");
        return false;
    }
    if (!InBound(Bounds::Span, m_dEndL)) {
        dx.Fail(m_editEndL, BoundRefusal(Bounds::Span, m_dEndL, L"The end span length") + L".");
        return false;
    }
    // The count's lower bound is 2, which also keeps the division by m_nNumBridges - 1 below from
    // dividing by zero.
    m_pNumberGroup->Validate(dx, Bounds::BridgeSetStep, IntBound{2, Bounds::BridgesPerSet.hi});
    if (dx.Failed())
        return false;
    // Written as a negated comparison, so a comparison that cannot hold, NaN included, is refused
    // too.
    if (m_bUseStep && !(m_dEndL >= m_dStartL + m_dStep)) {
        dx.Fail(m_editEndL, L"The end span length must be at least the start span length plus one step.");
        return false;
    }
    if (!m_bUseStep && !(m_dEndL >= m_dStartL)) {
        dx.Fail(m_editEndL, L"The end span length must not be below the start span length.");
        return false;
    }
    // Example: with start 10 m and end 10 m, steps is 0, so the most is 1. Any count is then too
    // many, and since the most is under 2, the message asks for a longer end span.
    if (!m_bUseStep && m_nNumBridges > MostBridgesByNumber(m_dStartL, m_dEndL)) {
        const double step = (m_dEndL - m_dStartL) / (m_nNumBridges - 1);
        const std::wstring apart = L"The bridges would be " + FormatDoubleCW("%.2g", step) +
                                   L" m apart; the step must be from " + BoundText(Bounds::BridgeSetStep) + L", so ";
        const std::int64_t most = MostBridgesByNumber(m_dStartL, m_dEndL);
        if (most < 2)
            dx.Fail(m_editEndL, apart + L"the end span length must be at least the start span length plus " +
                                    BoundNumber(Bounds::BridgeSetStep.lo) + L" m.");
        else
            dx.Fail(m_pNumberGroup->NumberEdit(), apart + L"from " + BoundNumber(m_dStartL) + L" m to " +
                                                      BoundNumber(m_dEndL) + L" m there are at most " +
                                                      BoundNumber(static_cast<double>(most)) + L" bridges.");
        return false;
    }
    return true;
}

bool CBridgeSetDlg::OnOK()
{
    if (!save())
        return false;
    // A read-only set is accepted unchanged, so GetBridgeSet returns a copy of the original.
    if (!m_bCanEdit)
        return true;
    if (!CheckGeometry())
        return false;
    // The constructors may throw. Because the assignment happens only after construction succeeds,
    // a refusal leaves m_spBridgeSet as it was and keeps the dialog open.
    try {
        const auto config = static_cast<BridgeConfig>(m_nConfig);
        m_spBridgeSet =
            m_bUseStep ? std::make_shared<CBridgeSet>(m_nID, m_sDescription, config, m_dStartL, m_dEndL, m_dStep)
                       : std::make_shared<CBridgeSet>(m_nID, m_sDescription, m_nNumBridges, config, m_dStartL, m_dEndL);
    } catch (const std::runtime_error& e) {
        ShowRefusal(e);
        return false;
    }
    return true;
}

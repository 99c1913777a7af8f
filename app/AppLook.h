#pragma once
// The application looks, ids 205 to 219, as Qt styles and palettes.
#include <vector>

struct CAppLook {
    int nID;
    const wchar_t* text; // menu text
};

// In menu order.
const std::vector<CAppLook>& GetAppLooks();

inline constexpr int kDefaultAppLook = 210;

// Applies the look to the whole application; an unknown id applies the default look.
void ApplyAppLook(int nLook);

// One of the looks of the menu.
bool IsAppLook(int nLook);

// "&Windows XP" has three-dimensional themed window tabs; every other look the Visual
// Studio 2005 tabs the main window starts with.
inline bool LookHasThemedTabs(int nLook)
{
    return nLook == 207;
}

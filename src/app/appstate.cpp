#include "app/appstate.h"

// A second build of the program, made to try program updates with, gives
// itself another version text (target vellumtrove-next).
#ifdef VT_PROGRAM_VERSION_OVERRIDE
const QString ProgramVersion = QStringLiteral(VT_PROGRAM_VERSION_OVERRIDE);
#else
const QString ProgramVersion = QStringLiteral("0.16_alpha_release");
#endif

AppState &App()
{
    static AppState state;
    return state;
}

StartupOverrides &Overrides()
{
    static StartupOverrides o;
    return o;
}

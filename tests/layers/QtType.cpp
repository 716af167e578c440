// Compiled as part of each layer above the platform, where it must fail: no public header of the
// platform names a toolkit type, not even by a forward declaration.
#include "AnsiString.h"
#include "CodePage.h"
#include "Component.h"
#include "Controls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "FileStream.h"
#include "Forms.h"
#include "Lifecycle.h"
#include "Lists.h"
#include "Memo.h"
#include "MemoText.h"
#include "Menus.h"
#include "Resources.h"
#include "Rope.h"
#include "ShellApi.h"
#include "StdCtrls.h"
#include "SyncObjs.h"
#include "SysUtils.h"
#include "WinMain.h"

QWidget* ToolkitWidget = nullptr;

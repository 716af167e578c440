// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled as part of the core, where it must fail: no header of the platform is on its include path.
#include "Forms.h"

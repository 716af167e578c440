// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled as part of each layer above the platform, where it must fail: no public header of the core
// or the platform names a toolkit type, not even by a forward declaration.
#include "PublicHeaders.h"  // every public header of the core and the platform

QWidget* ToolkitWidget = nullptr;

// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled as part of each layer above the platform, where it must fail: the toolkit's headers
// are not on their include path.
#include <QWidget>

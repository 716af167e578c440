// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers, inside the layer, the JPEG decoder for the embedded pictures.

#pragma once

#include "AnsiString.h"

#include <QImage>

// Decodes a JPEG picture with libjpeg into RGB pixels. Raises Exception naming the picture and
// what is wrong with it; a damaged picture counts as wrong even where libjpeg could go on.
QImage DecodeJpeg(const AnsiString& Bytes, const AnsiString& PictureName);

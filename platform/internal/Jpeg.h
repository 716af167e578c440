#pragma once

#include "AnsiString.h"

#include <QImage>

// Decodes a JPEG picture with libjpeg into RGB pixels. Raises Exception naming the picture and
// what is wrong with it; a damaged picture counts as wrong even where libjpeg could go on.
QImage DecodeJpeg(const AnsiString& Bytes, const AnsiString& PictureName);

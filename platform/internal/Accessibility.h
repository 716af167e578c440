// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told of the layer's own widgets: labels, pictures and dialog windows.
#pragma once

#include <QWidget>  // inside the layer only: the layers above cannot include this header

class QAction;

// The widget of a label. A screen reader gets its caption as name and text, and a label that acts
// on a click as a link that can be pressed.
class TAccessibleLabelWidget : public QWidget {
public:
    virtual QString Caption() const = 0;
    virtual bool IsLink() const = 0;
    // Acts as a click does.
    virtual void Activate() = 0;

protected:
    // Tells a listening screen reader that the caption, which was Previous, has changed.
    void CaptionChanged(const QString& Previous);
};

// The widget of a picture: a screen reader gets a graphic, named by the control's hint.
class TAccessiblePictureWidget : public QWidget {};

// Gives the menu of a menu bar that Action opens a name of its own for a screen reader, where its
// caption is a sign that says nothing when spoken.
void SetAccessibleMenuName(QAction* Action, const QString& Name);

// Makes the toolkit build the interfaces above for labels and pictures, and give a window with a dialog frame
// the role of a dialog, and menus their names. Called once, when the layer is set up.
void InstallAccessibility();

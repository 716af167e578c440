// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers menu items and a form's menu bar.

#pragma once

#include "Controls.h"

#include <vector>

// An item of a menu: a command, a check item, a separator ("-") or, with items of its own, a menu.
// An ampersand in the caption marks the mnemonic. Choosing it never changes the check mark by
// itself: only the program does.
class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    AnsiString GetCaption() const { return FCaption; }
    void SetCaption(const AnsiString& Text);
    TProperty<TMenuItem, AnsiString, &TMenuItem::GetCaption, &TMenuItem::SetCaption> Caption{this};

    bool GetChecked() const { return FChecked; }
    void SetChecked(const bool& Value);
    TProperty<TMenuItem, bool, &TMenuItem::GetChecked, &TMenuItem::SetChecked> Checked{this};

    TNotifyEvent OnClick;
    // Chooses the item as the user does.
    void Click();

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int Index) const { return FItems[static_cast<size_t>(Index)]; }
    TToolkitObject* ActionHandle() const { return FAction; }

    void SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value) override;
    void SetEvent(const AnsiString& EventName, const TNotifyEvent& Handler) override;
    void InsertChild(TComponent* Child) override;
    // Adds this item, and its own items, to a menu or the menu bar.
    void AddTo(TToolkitObject* Menu);

private:
    AnsiString FCaption;
    AnsiString FHint;  // what a screen reader says for the item, when its caption is only a sign
    bool FChecked = false;
    TToolkitObject* FAction;
    TToolkitObject* FSubMenu = nullptr;  // a menu, while the item has items
    std::vector<TMenuItem*> FItems;
};

// The menu bar of a form.
class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;

    TToolkitObject* MenuBarHandle() const { return FMenuBar; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int Index) const { return FItems[static_cast<size_t>(Index)]; }

    void InsertChild(TComponent* Child) override;
    void Loaded() override;

private:
    TToolkitObject* FMenuBar;  // the form's window takes it over; null once deleted
    std::vector<TMenuItem*> FItems;
};

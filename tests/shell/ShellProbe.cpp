// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A program with its own entry point, run by the shell tests: it goes through start-up, the message
// loop and the layer's exit processing with three small forms and prints what happened, one line
// per event. With the argument "fail-second" the second form cannot be built.

#include "Forms.h"
#include "GuiDriver.h"
#include "WinMain.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

bool DocumentAlive = false;

class TProbeForm : public TForm {
public:
    void FormShow(TObject*) { Log("show"); }
    void FormHide(TObject*) { Log(DocumentAlive ? "hide (document alive)" : "hide"); }

    explicit TProbeForm(TComponent* Owner) : TForm(Owner) {}
    ~TProbeForm() override { Log("destroy"); }

    void Log(const char* Event) const { std::printf("%s %s\n", Event, Name.c_str()); }
};

// Each form class has a resource of its own, found by the class name.
template <const char* ClassName>
class TProbeFormOf : public TProbeForm {
public:
    explicit TProbeFormOf(TComponent* Owner) : TProbeForm(Owner) {}
    static const TFormClass& FormClass()
    {
        static const TFormClassOf<TProbeFormOf> Class = TFormClassOf<TProbeFormOf>(ClassName)
            .Handler("FormShow", &TProbeFormOf::FormShow)
            .Handler("FormHide", &TProbeFormOf::FormHide);
        return Class;
    }
};

constexpr char FirstClass[] = "TProbeForm";
constexpr char SecondClass[] = "TSecondForm";
constexpr char ThirdClass[] = "TThirdForm";

TProbeFormOf<FirstClass>* First = nullptr;
TProbeFormOf<SecondClass>* Second = nullptr;
TProbeFormOf<ThirdClass>* Third = nullptr;
TErrorBoxSeen ErrorBox;

}

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const bool FailSecond = QCoreApplication::arguments().contains(QStringLiteral("fail-second"));
    DocumentAlive = true;
    ExpectErrorBox(ErrorBox);
    try {
        Application->Initialize();
        Application->Title = "Velmora";
        Application->CreateForm(First);
        if (FailSecond)
            throw Exception("Zweites Fenster kaputt");
        Application->CreateForm(Second);
        Application->CreateForm(Third);
        QTimer::singleShot(0, [] {
            Third->Show();
            First->Close();
        });
        Application->Run();
        std::printf("loop ended\n");
    } catch (Exception& Failure) {
        Application->ShowException(Failure);
    }
    if (ErrorBox.Shown)
        std::printf("error box: %s\n", ErrorBox.Text.toUtf8().constData());
    std::printf("second %s, third %s\n", Second ? "made" : "null", Third ? "made" : "null");
    DocumentAlive = false;
    std::fflush(stdout);
    return 0;
}

// A program with its own entry point, run by the shell tests: it goes through start-up, the message
// loop and the layer's exit processing with three small forms and prints what happened, one line
// per event. With the argument "fail-second" the second form cannot be built.

#include "Forms.h"
#include "GuiDriver.h"
#include "WinMain.h"

#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

bool DocumentAlive = false;

class TProbeForm : public TForm {
public:
    void FormShow(TObject*) { Log("show"); }
    void FormHide(TObject*) { Log(DocumentAlive ? "hide (document alive)" : "hide"); }

    explicit TProbeForm(TComponent* Owner) : TForm(Owner) {}
    ~TProbeForm() override { Log("destroy"); }

    void Log(const char* Event) const { std::printf("%s %s\n", Event, Name.c_str()); }

    static const TFormClass& FormClass()
    {
        static const TFormClassOf<TProbeForm> Class = TFormClassOf<TProbeForm>("TProbeForm")
            .Handler("FormShow", &TProbeForm::FormShow)
            .Handler("FormHide", &TProbeForm::FormHide);
        return Class;
    }
};

class TSecondForm : public TProbeForm {
public:
    explicit TSecondForm(TComponent* Owner) : TProbeForm(Owner) {}
    static const TFormClass& FormClass()
    {
        static const TFormClassOf<TSecondForm> Class = TFormClassOf<TSecondForm>("TSecondForm")
            .Handler("FormShow", &TSecondForm::FormShow)
            .Handler("FormHide", &TSecondForm::FormHide);
        return Class;
    }
};

class TThirdForm : public TProbeForm {
public:
    explicit TThirdForm(TComponent* Owner) : TProbeForm(Owner) {}
    static const TFormClass& FormClass()
    {
        static const TFormClassOf<TThirdForm> Class = TFormClassOf<TThirdForm>("TThirdForm")
            .Handler("FormShow", &TThirdForm::FormShow)
            .Handler("FormHide", &TThirdForm::FormHide);
        return Class;
    }
};

TProbeForm* First = nullptr;
TSecondForm* Second = nullptr;
TThirdForm* Third = nullptr;
TErrorBoxSeen ErrorBox;

}

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const bool FailSecond = std::strcmp(getenv("PROBE") ? getenv("PROBE") : "", "fail-second") == 0;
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

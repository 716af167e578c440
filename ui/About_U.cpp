#include "About_U.h"

#include "ShellApi.h"

TAboutBox* AboutBox = nullptr;

const TFormClass& TAboutBox::FormClass()
{
    static const TFormClassOf<TAboutBox> Class = TFormClassOf<TAboutBox>("TAboutBox")
        .Field("Panel1", &TAboutBox::Panel1)
        .Field("ProgramIcon", &TAboutBox::ProgramIcon)
        .Field("ProductName", &TAboutBox::ProductName)
        .Field("Version", &TAboutBox::Version)
        .Field("Copyright", &TAboutBox::Copyright)
        .Field("Comments", &TAboutBox::Comments)
        .Field("OKButton", &TAboutBox::OKButton)
        .Handler("CommentsClick", &TAboutBox::CommentsClick);
    return Class;
}

TAboutBox::TAboutBox(TComponent* Owner) : TForm(Owner) {}

// The link's caption is the help address, so what the box shows is what it opens. Whether the
// opener managed is of no concern here: the box stays open either way.
void TAboutBox::CommentsClick(TObject*)
{
    const AnsiString HelpAddress = Comments->Caption;
    ShellExecuteA(nullptr, "open", HelpAddress.c_str(), "", "", SW_SHOW);
}

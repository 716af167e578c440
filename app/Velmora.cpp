#include "About_U.h"
#include "Main_U.h"
#include "Mydocument.h"
#include "WinMain.h"
#include "doc_data_U.h"

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    Document_TMDp = new TMyDocument;
    try {
        Application->Initialize();
        Application->Title = "Velmora";
        Application->CreateForm(Main_TFp);
        Application->CreateForm(AboutBox);
        Application->CreateForm(DocData_TFp);
        Application->Run();
    } catch (Exception& Failure) {
        Application->ShowException(Failure);
    } catch (...) {
        Application->ShowException(Exception(""));
    }
    delete Document_TMDp;
    Document_TMDp = nullptr;
    return 0;
}

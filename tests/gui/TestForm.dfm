object TestForm: TTestForm
  Left = 10
  Top = 20
  ClientWidth = 200
  ClientHeight = 100
  BorderStyle = bsSingle
  Caption = 'Prüfung'
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Menu = Menu
  OnShow = FormShow
  OnHide = FormHide
  object Greeting: TLabel
    Left = 8
    Top = 6
    Caption = 'Anzahl:'#9'%d'
  end
  object Menu: TMainMenu
    object Command: TMenuItem
      Caption = '&Befehl'
      OnClick = CommandClick
    end
  end
end

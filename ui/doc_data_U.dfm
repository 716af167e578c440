object DocData_TFp: TDocData_TFp
  Left = 876
  Top = 107
  BorderStyle = bsSingle
  Caption = 'Dok. Daten'
  ClientHeight = 41
  ClientWidth = 139
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OnHide = FormHide
  OnShow = FormShow
  object CharCount_TLp: TLabel
    Left = 8
    Top = 6
    Width = 94
    Height = 13
    Caption = 'Anzahl Zeichen:'#9'%d'
  end
  object WordCount_TLp: TLabel
    Left = 8
    Top = 22
    Width = 94
    Height = 13
    Caption = 'Anzahl Wörter:'#9'%d'
  end
end

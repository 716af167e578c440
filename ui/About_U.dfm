object AboutBox: TAboutBox
  BorderStyle = bsDialog
  Caption = 'About'
  ClientHeight = 213
  ClientWidth = 298
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  object Panel1: TPanel
    Left = 8
    Top = 8
    Width = 281
    Height = 161
    BevelInner = bvRaised
    BevelOuter = bvLowered
    ParentColor = True
    TabOrder = 0
    object ProgramIcon: TImage
      Left = 8
      Top = 8
      Width = 65
      Height = 57
      Picture = 'About_U.jpg'
      Stretch = True
      Hint = 'Eine Textseite und ein Fenster mit einem Balkendiagramm'
    end
    object ProductName: TLabel
      Left = 88
      Top = 16
      Width = 153
      Height = 13
      Caption = 'Velmora'
    end
    object Version: TLabel
      Left = 88
      Top = 40
      Width = 53
      Height = 13
      Caption = 'Version 1.0'
    end
    object Copyright: TLabel
      Left = 8
      Top = 72
      Width = 263
      Height = 52
      Caption = 'Velmora dient nur dazu, die Verwendung des Document/View-Frameworks vorzuführen. Das Framework gehört zu einem Tutorial, zu dem der Link unten führt.'
      WordWrap = True
    end
    object Comments: TLabel
      Left = 56
      Top = 131
      Width = 177
      Height = 26
      Cursor = crHandPoint
      Caption = ''
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clNavy
      Font.Height = -11
      Font.Name = 'MS Sans Serif'
      Font.Style = [fsBold, fsUnderline]
      ParentFont = False
      WordWrap = True
      OnClick = CommentsClick
    end
  end
  object OKButton: TButton
    Left = 111
    Top = 180
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 1
  end
end

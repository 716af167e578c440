object Main_TFp: TMain_TFp
  Left = 192
  Top = 107
  Width = 696
  Height = 480
  Caption = 'Velmora'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Menu = Menu_TMMp
  OnHide = FormHide
  OnShow = FormShow
  object Content_TMp: TMemo
    Left = 0
    Top = 0
    Width = 688
    Height = 434
    Align = alClient
    ScrollBars = ssBoth
    TabOrder = 0
    WantTabs = True
    Hint = 'Dokumenttext'
    OnChange = Content_TMpChange
  end
  object Menu_TMMp: TMainMenu
    object Datei1: TMenuItem
      Caption = '&Datei'
      object ffnen1: TMenuItem
        Caption = 'Öf&fnen'
        OnClick = ffnen1Click
      end
      object Speichernunter1: TMenuItem
        Caption = 'Speichern &unter'
        OnClick = Speichernunter1Click
      end
      object N1: TMenuItem
        Caption = '-'
      end
      object Beenden1: TMenuItem
        Caption = 'Be&enden'
        OnClick = Beenden1Click
      end
    end
    object Ansicht1: TMenuItem
      Caption = '&Ansicht'
      object DokumentEigenschaften1: TMenuItem
        Caption = 'Dokument &Eigenschaften'
        OnClick = DokumentEigenschaften1Click
      end
    end
    object N2: TMenuItem
      Caption = '&?'
      Hint = 'Hilfe'
      object About1: TMenuItem
        Caption = '&About'
        OnClick = About1Click
      end
    end
  end
  object Open_TODp: TOpenDialog
    DefaultExt = '*.txt'
    Filter = 'Textdateien (*.txt)|*.txt'
    FilterIndex = 1
    Options = [ofHideReadOnly, ofEnableSizing]
  end
  object Save_TSDp: TSaveDialog
    DefaultExt = '*.txt'
    Filter = 'Textdateien (*.txt)|*.txt'
    FilterIndex = 1
    Options = [ofHideReadOnly, ofEnableSizing]
  end
end

object UnboundForm: TUnboundForm
  Caption = 'Ungebunden'
  OnShow = FormShow
  OnHide = FormVanish
  object Greeting: TLabel
    Caption = 'x'
    OnClick = GreetingClick
  end
  object Stray: TLabel
    Caption = 'y'
  end
  object Menu: TMainMenu
    object Orphan: TMenuItem
      Caption = '&Nichts'
      OnClick = GreetingClick
    end
  end
end

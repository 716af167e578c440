object BrokenForm: TBrokenForm
  Caption = 'Kaputt'
  object Greeting: TLabel
    Caption = 'x'
    Colour = clNavy
  end
end

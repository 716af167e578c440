object Third: TThirdForm
  Caption = 'Third'
  OnShow = FormShow
  OnHide = FormHide
end

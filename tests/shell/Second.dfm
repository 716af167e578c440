object Second: TSecondForm
  Caption = 'Second'
  OnShow = FormShow
  OnHide = FormHide
end

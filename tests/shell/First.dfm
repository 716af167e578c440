object First: TProbeForm
  Caption = 'First'
  OnShow = FormShow
  OnHide = FormHide
end

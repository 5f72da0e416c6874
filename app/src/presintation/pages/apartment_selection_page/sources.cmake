# The apartment search: the apartment and facet holders, the label tables and
# the sort choice, the list page and the filter dialog.
tovak_app_sources(
  SOURCES apartment_info_bloc.cpp filter_data_bloc.cpp filter_labels.cpp filter_labels.h apartment_sort_cubit.h
          apartment_list_model.cpp apartment_list_model.h
          apartment_selection_screen_state.cpp apartment_selection_screen_state.h
          filter_rows.cpp filter_rows.h filter_menu_dialog_state.cpp filter_menu_dialog_state.h
  QML_FILES ApartmentSelectionScreen.qml ApartmentItem.qml FilterMenuDialog.qml TwoHandleSlider.qml)

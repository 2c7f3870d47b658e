#!/usr/bin/env python3
"""Writes the Designer forms of the diagnostics page and the environmental-test
page from the row tables below. The forms hold well over a hundred fixed rows;
keeping them as tables makes a wrong name or place easy to see.

Run from the repository root: python3 tools/diagnostics_forms.py
"""

from xml.sax.saxutils import escape

DARK = "background-color:rgb(149, 149, 149);"
LIGHT = "background-color:rgb(206, 206, 206);"
HEADER_STYLE = "QLabel{\nbackground-color:rgb(109, 109, 109);\n}\n"
PAGE_BUTTON_STYLE = (
    "QPushButton{\nborder: 2px solid rgb(140, 140, 140);\nborder-radius: 7px;\n}\n\n"
    "QPushButton:!checked{\nbackground-color: rgb(195, 195, 195);\n}\n"
    "QPushButton:WindowsHover{\ncolor:rgb(250,250,250);\n}\n"
    "/*selector=*=s*//*theme1:background-color*/"
)
ROW = 64
BUTTON_X = 165
BUTTON_DY = 11


class Widget:
    def __init__(self, cls, name, geometry=None, **props):
        self.cls = cls
        self.name = name
        self.props = []
        self.attributes = []
        self.children = []
        self.zorder = []
        if geometry is not None:
            self.props.append(("geometry", rect(*geometry)))
        for key, value in props.items():
            self.props.append((key, value))

    def add(self, child):
        self.children.append(child)
        return child

    def prop(self, key, value):
        self.props.append((key, value))
        return self

    def render(self, indent=0):
        pad = " " * indent
        out = [f'{pad}<widget class="{self.cls}" name="{self.name}">']
        for key, value in self.props:
            stdset = ' stdset="0"' if key in ("frameColored",) else ""
            out.append(f'{pad} <property name="{key}"{stdset}>{value}</property>')
        for key, value in self.attributes:
            out.append(f'{pad} <attribute name="{key}">{value}</attribute>')
        for child in self.children:
            out.append(child.render(indent + 1))
        for name in self.zorder:
            out.append(f"{pad} <zorder>{name}</zorder>")
        out.append(f"{pad}</widget>")
        return "\n".join(out)


def rect(x, y, w, h):
    return f"<rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect>"


def size(w, h):
    return f"<size><width>{w}</width><height>{h}</height></size>"


def text(value):
    return f"<string>{escape(value)}</string>"


def style(value):
    return f'<string notr="true">{escape(value)}</string>'


def font(points, weight=None):
    extra = f"<weight>{weight}</weight><bold>false</bold>" if weight is not None else ""
    return f"<font><pointsize>{points}</pointsize>{extra}</font>"


def boolean(value):
    return f"<bool>{'true' if value else 'false'}</bool>"


def enum(value):
    return f"<enum>{value}</enum>"


class Names:
    """Designer's numbering of unnamed labels: label, label_2, label_3, ..."""

    def __init__(self):
        self.count = 0

    def label(self):
        self.count += 1
        return "label" if self.count == 1 else f"label_{self.count}"


def caption(names, x, y, caption_text, background, width=291, name=None):
    label = Widget("QLabel", name or names.label(), (x, y, width, ROW))
    label.prop("font", font(14))
    label.prop("styleSheet", style(background))
    label.prop("text", text(caption_text))
    label.prop("indent", "<number>10</number>")
    return label


def value_button(name, x, y, placeholder="-", enabled=True):
    button = Widget("QPushButton", name, (x, y, 100, 40))
    if not enabled:
        button.prop("enabled", boolean(False))
    button.prop("font", font(11))
    button.prop("styleSheet", style(""))
    button.prop("text", text(placeholder))
    return button


def header(names, x, y, header_text):
    label = Widget("QLabel", names.label(), (x, y, 290, 31))
    label.prop("font", font(14))
    label.prop("styleSheet", style(HEADER_STYLE))
    label.prop("text", text(header_text))
    label.prop("alignment", "<set>Qt::AlignCenter</set>")
    label.prop("indent", "<number>10</number>")
    return label


def add_rows(parent, names, rows, x=0, y0=0, width=291, light=LIGHT, ys=None, placeholder="-", disabled=()):
    """Caption and button per row, alternating dark and light, each button
    stacked above its caption."""
    for i, (caption_text, button_name) in enumerate(rows):
        y = ys[i] if ys else y0 + i * ROW
        background = DARK if i % 2 == 0 else light
        parent.add(caption(names, x, y, caption_text, background, width))
        parent.add(value_button(button_name, x + BUTTON_X, y + BUTTON_DY, placeholder,
                                enabled=button_name not in disabled))


def scroll_area(parent, name, contents, group, geometry, contents_size, group_height, both_as_needed=False):
    area = parent.add(Widget("QScrollArea", name, geometry))
    area.prop("verticalScrollBarPolicy", enum("Qt::ScrollBarAsNeeded"))
    area.prop("horizontalScrollBarPolicy",
              enum("Qt::ScrollBarAsNeeded" if both_as_needed else "Qt::ScrollBarAlwaysOff"))
    area.prop("widgetResizable", boolean(False))
    inner = area.add(Widget("QWidget", contents, (0, 0) + contents_size))
    box = inner.add(Widget("QGroupBox", group, (0, 0, 291, group_height)))
    box.prop("title", text(""))
    return box


def es(prop, obj, suffix="btn"):
    return f"es_st_{prop}_{obj}_{suffix}"


def page_button(name, x, label, checked=False, checkable=True, group=True):
    button = Widget("QPushButton", name, (x, 388, 120, 50))
    button.prop("font", font(13, 50))
    button.prop("styleSheet", style(PAGE_BUTTON_STYLE))
    button.prop("text", text(label))
    if checkable:
        button.prop("checkable", boolean(True))
    if checked:
        button.prop("checked", boolean(True))
    if group:
        button.attributes.append(("buttonGroup", '<string notr="true">es_test_navigation_btn_group</string>'))
    return button


def page(name):
    widget = Widget("QWidget", name)
    widget.prop("minimumSize", size(800, 440))
    return widget


def simulation_page(names):
    p = page("page")
    info = p.add(Widget("InformationWidget", "info_widget", (10, 10, 490, 281)))
    info.prop("minimumSize", size(481, 200)).prop("baseSize", size(481, 371))
    info2 = p.add(Widget("InformationWidget", "info_widget_2", (10, 290, 490, 91)))
    info2.prop("minimumSize", size(481, 50)).prop("baseSize", size(481, 371))
    box = p.add(Widget("QGroupBox", "grpBox_es_diagnostics_setup", (509, 0, 291, 384)))
    box.prop("title", text(""))
    add_rows(box, names, [
        ("Simulate Depth", es("SimulateDepth", "DiagnosticsSetup")),
        ("Depth", es("Depth", "DiagnosticsSetup")),
        ("Test Alarm", es("TestAlarm", "DiagnosticsSetup")),
    ])
    actions = [
        ("Noise Self Test\n(Run in Shallow)", "btn_NoiseSelfTest", "Start"),
        ("SNR Calibration\n(Run in Shallow)", "btn_SnrCalib", "Start"),
        ("Show Noise and\nCalib Results", "btn_ShowResults", "Show Results"),
    ]
    for i, (caption_text, name, label) in enumerate(actions, start=3):
        y = i * ROW
        box.add(caption(names, 0, y, caption_text, DARK if i % 2 == 0 else LIGHT))
        button = box.add(value_button(name, BUTTON_X, y + BUTTON_DY, label))
        if name == "btn_NoiseSelfTest":
            button.props = [(k, v) for k, v in button.props if k != "styleSheet"]
            button.prop("styleSheet", style("QPushButton:flat{\nbackground-color: rgba(255, 170, 0, 125);\n}\n"))
            button.prop("flat", boolean(False))
    return p


SENSOR_LEFT = [
    ("Restart \nTransceiver", "RestartTransceiver"),
    ("Transceiver \nReboot Counter", "TransceiverRebootCounter"),
    ("Reset Counter", "ResetCounter"),
    ("Hours Since \nCounter Reset", "HoursSinceCounterReset"),
    ("Hours Since \nTransceiver Reboot", "HoursSinceTransceiverReboot"),
]

SENSOR_RIGHT = [
    ("Measure From", "SensorChannelNumber", "TestScreenSetup"),
    ("Output Power Ch1", "SensorOutputPower", "TransducerSetup1"),
    ("Output Power Ch2", "SensorOutputPower", "TransducerSetup2"),
    ("Number Of \nSamples Ch1", "SensorSampleNumber", "TransducerSetup1"),
    ("Number Of \nSamples Ch2", "SensorSampleNumber", "TransducerSetup2"),
    ("Sampling \nResolution Ch1", "SensorSamplingResolution", "TransducerSetup1"),
    ("Sampling \nResolution Ch2", "SensorSamplingResolution", "TransducerSetup2"),
    ("Starting \nPosition Ch1", "SensorStartingPosition", "TransducerSetup1"),
    ("Starting \nPosition Ch2", "SensorStartingPosition", "TransducerSetup2"),
    ("Ultrasonic \nSpeed Ch1", "SensorUltrasonicSpeed", "TransducerSetup1"),
    ("Ultrasonic \nSpeed Ch2", "SensorUltrasonicSpeed", "TransducerSetup2"),
    ("Pulse Width Ch1", "SensorPulseWidth", "TransducerSetup1"),
    ("Pulse Width Ch2", "SensorPulseWidth", "TransducerSetup2"),
    ("Capacitor Ch1", "OutputImpMatchCapacitor", "TransducerSetup1"),
    ("Capacitor Ch2", "OutputImpMatchCapacitor", "TransducerSetup2"),
]


def sensor_page(names):
    p = page("page_2")
    rows = [(c, es(prop, "TestScreenSetup")) for c, prop in SENSOR_LEFT]
    disabled = {name for _, name in rows if "ResetCounter" not in name}
    add_rows(p, names, rows, y0=-2, disabled=disabled)
    box = scroll_area(p, "scrollArea_2", "scrollAreaWidgetContents_2", "grpBox_es_page",
                      (510, 0, 291, 384), (271, 960), 960)
    add_rows(box, names, [(c, es(prop, obj)) for c, prop, obj in SENSOR_RIGHT])
    return p


PINGING = [
    ("Ping sequence", "PingingSequence"),
    ("Ch1 pinging", "Ch1PingingOn"),
    ("Ch2 pinging", "Ch2PingingOn"),
    ("Ch1 Single ping", "Ch1SinglePing"),
    ("Ch2 single ping", "Ch2SinglePing"),
    ("Pinging frequency", "PingingFrequency"),
    ("Ping delay", "PingDelay"),
    ("Mute Sensor", "SensorMute"),
]


def pinging_page(names):
    p = page("page_4")
    p.props = []
    box = scroll_area(p, "scrollArea_3", "scrollAreaWidgetContents_3", "grpBox_es_page_2",
                      (510, 0, 291, 384), (271, 512), 1088)
    add_rows(box, names, [(c, es(prop, "TestScreenSetup")) for c, prop in PINGING],
             light="background-color:rgb(206, 206, 206)")
    return p


GAIN = [
    ("Signal Max \nLower Limit", "SignalMaxLowerLimitPercentage"),
    ("Signal Max \nUpper Limit", "SignalMaxUpperLimitPercentage"),
    ("Signal Based \nAuto Gain", "SignalBasedAutoGain"),
    ("Max Gain At\nLess Than 50m", "MaxGainAtLessThan50m"),
    ("Max Gain At 50m", "MaxGainAt50m"),
]

BAND_ROWS = [
    ("Depth 1", "Depth1"),
    ("Depth 2", "Depth2"),
    ("Pulse Width 1", "PulseWidth1"),
    ("Pulse Width 2", "PulseWidth2"),
    ("Power At \nRange <20m", "PowerAtLessThan20m"),
    ("Power At \nRange 20m", "PowerAt20m"),
    ("Power At \nRange 50m", "PowerAt50m"),
    ("Power At \nRange 100m", "PowerAt100m"),
    ("Power At \nRange >100m", "PowerAtMoreThan100m"),
    ("Depth \nResolution", "DepthResolution"),
    ("Pulse Width \nResolution", "PulseWidthResolution"),
    ("Pulse Width At\nRange < 20m", "PulseWidthAtLessThan20m"),
]

BANDS = [
    ("pageA", "Freq200k210kSetup"),
    ("pageB", "Freq50kSetup"),
    ("pageC", "Freq100kSetup"),
    ("pageD", "Freq30k33k38kSetup"),
    ("pageE", "Freq24kSetup"),
]


def band_rows(obj):
    if obj != "Freq24kSetup":
        return [(c, es(prop, obj, "btn_2" if prop == "PowerAt100m" else "btn")) for c, prop in BAND_ROWS]
    # The 24 kHz band has no 100 m rows; its ">50m" row names a setting the band lacks.
    rows = [(c, es(prop, obj)) for c, prop in BAND_ROWS[:7]]
    rows.append(("Power At \nRange >50m", es("PowerAtMoreThan50m", obj)))
    rows += [(c, es(prop, obj)) for c, prop in BAND_ROWS[9:]]
    return rows


def auto_functions_page(names):
    p = page("page_5")
    p.props = []
    p.add(header(names, 1, 0, "Gain Auto Function"))
    box = scroll_area(p, "scrollArea_7", "scrollAreaWidgetContents_7", "grpBox_es_page_5",
                      (0, 31, 291, 256), (271, 320), 320)
    add_rows(box, names, [(c, es(prop, "GainSetup")) for c, prop in GAIN])
    p.add(header(names, 1, 291, "Pulse Width Auto Function"))
    add_rows(p, names, [("Pulse Width \nAuto Function", es("PulseWidthAutoFunction", "OptionsSetup"))], y0=322)

    box = scroll_area(p, "scrollArea_4", "scrollAreaWidgetContents_4", "grpBox_page_b",
                      (510, 0, 291, 384), (271, 832), 832, both_as_needed=True)
    add_rows(box, names, [("Transducer\nFrequency", "es_st_TransducerPartNumber_btn")], placeholder="200 kHz")
    stack = box.add(Widget("QStackedWidget", "transducerStack", (0, 65, 272, 768)))
    for page_name, obj in BANDS:
        band = stack.add(Widget("QWidget", page_name))
        add_rows(band, names, band_rows(obj), width=300, placeholder="200 kHz")
    stack.prop("currentIndex", "<number>0</number>")
    return p


BOTTOM_DETECTION = [
    ("Use Shallowest\nEcho As Bottom", "BottomDetectionAmplifyShallowestIndex"),
    ("Refine Mtd 1\nand 2 in Shallow", "BottomDetectionRefineInShallow"),
    ("Max Start Index \nAt Low Range", "BottomDetectionMaxStartingIndexAtLowRange"),
    ("Window Width", "BottomDetectionWindowWidth"),
    ("Use Blanking (>0)\nAs Starting Index", "BottomDetectionBlankingAsStartIndex"),
    ("Kalman Filter", "BottomDetectionKalmanFilter"),
    ("Refine Result \nMethod 1", "BottomDetectionRefineResult"),
    ("Refine Result \nMethod 2", "BottomDetectionRefineResult2"),
    ("Refinement \nSensitivity Mtd 2", "BottomDetectionRefinementSensitivity"),
    ("Alternative \nFiltering", "BottomDetectionAlternativeFilter"),
    ("Interference \nReduction", "BottomDetectionInterferenceReduction"),
    ("About To Lose\nBtm Cntr Limit", "BottomDetectionAboutToLoseBottomLimit"),
    ("Lost Bottom\nCounter Limit", "BottomDetectionLostBottomLimit"),
    ("Min Number Of\nNon-zero Windows", "BottomDetectionMinNumberOfNonZeroWindows"),
    ("Starting Index\nSNR Correction", "BottomDetectionStartIndexSnrCorrection"),
    ("Max Depth \n(for testing)", "BottomDetectionMaxDepthTest"),
    ("SNR Power-based \nCorrection", "BottomDetectionSnrPowCorrection"),
    ("SNR Bottom \nCorrection", "BottomDetectionSnrBottomCorrection"),
    ("Refine Using\nRaw Data", "BottomDetectionRefineUsingRawData"),
]

SCOPE_COLOURS = [
    ("Signal Max \nGood (Above)", "SignalMaxGood"),
    ("Noise Level \nGood (Below)", "NoiseLevelGood"),
    ("SNR \nGood Diff", "SnrGoodDiff"),
    ("Signal Max \nDecent (Above)", "SignalMaxDecent"),
    ("Noise Level \nDecent (Below)", "NoiseLevelDecent"),
    ("SNR \nDecent Diff", "SnrDecentDiff"),
]

NOISE_DETECTION = [
    ("Use Self-Test\nResults", "UseSelfTestResults"),
    ("Noise Detection\nMethod", "NoiseDetectionMethod"),
    ("Window Width\nin Min/Max Mtd", "NoiseDetectionMinOfMaxWindow"),
    ("Remove Noise\nFor Display", "NoiseDetectionDisplayNoiseRemoval"),
    ("Number of\nIntensity Levels", "NoiseDetectionNumberOfLevels"),
    ("Max Noise \nValue", "NoiseDetectionMaxNoiseLevel"),
    ("Group Width", "NoiseDetectionGroupWidth"),
    ("Min Percentage\nof Groups", "NoiseDetectionMinPercentageOfGroups"),
    ("Basic Multiplying \nFactor", "NoiseDetectionMultiplyingFactor"),
    ("Cut Out\nBegining", "NoiseDetectionCutOutBegining"),
]


def advanced_page(names):
    p = page("page_advanced")
    p.props = []
    p.add(header(names, 0, 0, "Bottom Detection"))
    box = scroll_area(p, "scrollArea_5", "scrollAreaWidgetContents_5", "grpBox_es_page_3",
                      (-1, 31, 291, 256), (271, 1635), 1635)
    add_rows(box, names, [(c, es(prop, "DiagnosticsSetup")) for c, prop in BOTTOM_DETECTION])
    box.add(header(names, 0, 1220, "Scope Color Coding"))
    add_rows(box, names, [(c, es(prop, "ScopeSetup")) for c, prop in SCOPE_COLOURS], y0=1251)
    p.add(header(names, 0, 291, "DPT Max"))
    add_rows(p, names, [("DPT Max", es("DptMax", "DiagnosticsSetup"))], y0=322)

    p.add(header(names, 510, 0, "Noise Detection"))
    box = scroll_area(p, "scrollArea_6", "scrollAreaWidgetContents_6", "grpBox_es_page_4",
                      (510, 31, 291, 256), (271, 640), 640)
    ys = [0, 64, 128, 192, 256, 320, 382, 446, 510, 574]
    add_rows(box, names, [(c, es(prop, "DiagnosticsSetup")) for c, prop in NOISE_DETECTION], ys=ys)
    p.add(header(names, 510, 291, "Logging to Disk"))
    p.add(caption(names, 510, 322, "Logging to Disk", DARK))
    p.add(value_button(es("LoggingToDisk", "TestScreenSetup", "btn_2"), 680, 334))
    return p


def customwidgets(*widgets):
    out = [" <customwidgets>"]
    for cls, header_file in widgets:
        out.append(f"  <customwidget>\n   <class>{cls}</class>\n   <extends>QWidget</extends>\n"
                   f"   <header>{header_file}</header>\n   <container>1</container>\n  </customwidget>")
    out.append(" </customwidgets>")
    return "\n".join(out)


def document(cls, root, extra=""):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<ui version="4.0">\n'
            f" <class>{cls}</class>\n{root.render(1)}\n{extra}"
            " <resources/>\n <connections/>\n</ui>\n")


def diagnostics_form():
    names = Names()
    root = Widget("QWidget", "ESDiagnosticsSetupScreen", (0, 0, 800, 448))
    root.prop("windowTitle", text("Form"))
    root.add(page_button("page_sensor_btn", 261, "Sensor setup"))
    root.add(page_button("page_pinging_btn", 386, "Pinging Setup"))
    root.add(page_button("page_auto_functions_btn", 510, "Auto Functions\nSetup"))
    root.add(page_button("page_scope_btn", 136, "Echo Scope", checkable=False, group=False))
    status = root.add(Widget("QLabel", "status_label", (0, 0, 510, 388)))
    status.prop("text", text("TextLabel"))
    stack = root.add(Widget("QStackedWidget", "stackedWidget", (0, 0, 800, 440)))
    stack.add(simulation_page(names))
    stack.add(sensor_page(names))
    stack.add(pinging_page(names))
    stack.add(auto_functions_page(names))
    stack.add(advanced_page(names))
    stack.prop("currentIndex", "<number>3</number>")
    root.add(page_button("page_simulation_btn", 11, "Simulation\nSetup", checked=True))
    root.add(page_button("page_advanced_btn", 634, "Advanced\nSetup"))
    root.add(Widget("TestResultsWidget", "test_result_widget", (0, 0, 800, 448)))
    root.zorder = ["test_result_widget", "status_label", "stackedWidget", "page_auto_functions_btn",
                   "page_pinging_btn", "page_scope_btn", "page_sensor_btn", "page_simulation_btn",
                   "page_advanced_btn"]
    extra = customwidgets(("InformationWidget", "widgets/informationwidget.h"),
                          ("TestResultsWidget", "diagnostics/testresultswidget.h"))
    extra += "\n <buttongroups>\n  <buttongroup name=\"es_test_navigation_btn_group\"/>\n </buttongroups>\n"
    return document("ESDiagnosticsSetupScreen", root, extra)


ENVIRONMENT = [
    ("scope_range_lbl", 0, DARK, "Depth upper limit", "TestDepthLimitH"),
    ("label_2", 64, LIGHT, "Depth lower limit", "TestDepthLimitL"),
    ("scope_range_lbl_2", 128, DARK, "LED validity indc.", "LedDepthIndication"),
    ("label_3", 192, LIGHT, "*Load test settings", "LoadTestSettings"),
    ("scope_range_lbl_4", 255, DARK, "NMEA1 mirror", "Nmea1MirrorToOutput"),
    ("label_4", 319, LIGHT, "NMEA2 mirror", "Nmea2MirrorToOutput"),
    ("scope_range_lbl_3", 383, DARK, "NMEA3 mirror", "Nmea3MirrorToOutput"),
]


def environmental_form():
    root = Widget("QWidget", "EviromentalTestScreen", (0, 0, 800, 447))
    root.prop("styleSheet", style(""))
    stack = root.add(Widget("QStackedWidget", "stackedWidget", (2, 2, 800, 440)))
    stack.prop("styleSheet", style(""))
    p = stack.add(page("page"))
    labels, buttons = [], []
    for label_name, y, background, caption_text, prop in ENVIRONMENT:
        p.add(caption(None, 509, y, caption_text, background, name=label_name))
        button = p.add(value_button(es(prop, "TestScreenSetup"), 674, y + 11))
        labels.append(label_name)
        buttons.append(button.name)
    # Row 5's button lies above row 5's label and the rows after it.
    order = [0, 1, 2, 3]
    p.zorder = [w for i in order for w in (labels[i], buttons[i])]
    p.zorder += [labels[6], buttons[6], labels[4], labels[5], buttons[5], buttons[4]]
    stack.prop("currentIndex", "<number>0</number>")
    status = root.add(Widget("QLabel", "status_label", (2, 2, 510, 388)))
    status.prop("text", text("TextLabel"))
    return document("EviromentalTestScreen", root)


if __name__ == "__main__":
    with open("src/diagnostics/esdiagnosticssetupscreen.ui", "w", encoding="utf-8") as f:
        f.write(diagnostics_form())
    with open("src/diagnostics/eviromentaltestscreen.ui", "w", encoding="utf-8") as f:
        f.write(environmental_form())

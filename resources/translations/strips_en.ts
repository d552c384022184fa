<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>MainForm</name>
    <message>
        <source>EQ-复位</source>
        <translation>EQ-Reset</translation>
    </message>
    <message>
        <source>EQ-直通</source>
        <translation>EQ-BYPASS</translation>
    </message>
</context>
<context>
    <name>QLabel</name>
    <message>
        <source>EQ-复位</source>
        <translation>EQ-Reset</translation>
    </message>
    <message>
        <source>EQ-直通</source>
        <translation>EQ-BYPASS</translation>
    </message>
    <message>
        <source>图示</source>
        <translation>GEQ</translation>
    </message>
    <message>
        <source>参量</source>
        <translation>PEQ</translation>
    </message>
</context>
</TS>

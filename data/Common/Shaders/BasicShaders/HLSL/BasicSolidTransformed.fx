// BasicSolidTransformed: pre-transformed screen vertices in one colour.
float4 Color <string UIName = "Color";> = {1, 1, 1, 1};
float4 PSColor() : COLOR0 { return Color; }
technique DefaultTechnique { pass P0 { PixelShader = compile ps_3_0 PSColor(); CullMode = None; AlphaBlendEnable = false; ZEnable = false; ZWriteEnable = false; } }
technique TechniqueWithTransparency < bool IsTransparent = true; > { pass P0 { PixelShader = compile ps_3_0 PSColor(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZEnable = false; ZWriteEnable = false; } }
